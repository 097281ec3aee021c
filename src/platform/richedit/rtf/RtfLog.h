#pragma once

#include <QLoggingCategory>

namespace rtf {

// What the reader could not keep, as it reads.
Q_DECLARE_LOGGING_CATEGORY(lcRtf)

} // namespace rtf
