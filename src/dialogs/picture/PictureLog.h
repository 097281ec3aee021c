#pragma once

#include <QLoggingCategory>

// The picture dialog and its lists.
Q_DECLARE_LOGGING_CATEGORY(lcPictures)
