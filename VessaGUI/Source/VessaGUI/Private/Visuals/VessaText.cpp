#include "Visuals/VessaText.h"
