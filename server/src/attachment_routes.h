#pragma once

#include <httplib.h>

namespace zelko {

struct ServiceContext;

// upload_attachment.php, attachment.php and generated_image.php.
void registerAttachmentRoutes(httplib::Server &server, ServiceContext &ctx);

} // namespace zelko
