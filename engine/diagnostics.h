#pragma once

#include <QLoggingCategory>

// Diagnostic lines of the discovery engine (socket set-up, query cycle, parser).
Q_DECLARE_LOGGING_CATEGORY(lcEngine)
