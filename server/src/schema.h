#pragma once

namespace zelko {

class Database;

// Creates the tables on first start; later starts keep the data.
void ensureSchema(Database &db);

} // namespace zelko
