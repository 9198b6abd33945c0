#pragma once

#include "core/api/form_fields.h"

#include <QHttpMultiPart>

#include <memory>

namespace zelko {

// The multipart/form-data body of `fields`, one part per field, in order. Every file is opened
// here, before anything is sent, so an unreadable file fails the call with UnreadableFileError and
// no request goes out. Files are streamed from disk, not loaded into memory.
std::unique_ptr<QHttpMultiPart> buildMultipartForm(const FormFields &fields);

} // namespace zelko
