#include "Engine/DeveloperSettings.h"
