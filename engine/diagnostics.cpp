/*
 * Defines the discovery engine's logging category, so its diagnostic lines can be filtered by
 * category name.
 */
#include "diagnostics.h"

Q_LOGGING_CATEGORY(lcEngine, "zel.engine")
