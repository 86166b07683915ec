#include "Engine/FontFace.h"

// The class registers itself from its header; this unit gives the registration one home.
