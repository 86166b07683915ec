#pragma once
// Widget animations drive a widget's transform vectors through the widget's setters, so that
// an animated value marks the layout and render state dirty as a script's assignment would;
// a plain write into the property would leave the widget drawn where it was.
#include "CoreTypes.h"

#ifndef VESSAGUI_API
#define VESSAGUI_API
#endif

class VESSAGUI_API FVessaAnimatedPropertyAccessors
{
public:
	// Registers the widget's vector accessors with the animation system, once per process.
	// A process started with -VessaGUINoVectorAccessors registers none, even on later calls.
	static void EnsureRegistered();
};
