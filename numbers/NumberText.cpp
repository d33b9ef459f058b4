#include "NumberText.h"

TFormatSettings FormatSettings;
