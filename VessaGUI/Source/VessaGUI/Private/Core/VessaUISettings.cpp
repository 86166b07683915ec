#include "Core/VessaUISettings.h"
