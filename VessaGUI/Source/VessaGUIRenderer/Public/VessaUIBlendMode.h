#pragma once
// How a UI draw meets what is under it. Additive, Multiply, Screen and Exclusion have blend
// states of their own; every other mode draws premultiplied, and the passes that read the
// backdrop do the rest in their shaders.
#include "UObject/Object.h"

UENUM(EVessaUIBlendMode, uint8, VessaGUIRenderer, Alpha = 0, Additive = 1, Multiply = 2, Dissolve = 3, Darken = 4, ColorBurn = 5,
	LinearBurn = 6, DarkerColor = 7, Lighten = 8, Screen = 9, ColorDodge = 10, LighterColor = 11, Overlay = 12, SoftLight = 13,
	HardLight = 14, VividLight = 15, LinearLight = 16, PinLight = 17, HardMix = 18, Difference = 19, Exclusion = 20, Subtract = 21,
	Divide = 22, Hue = 23, Saturation = 24, Color = 25, Luminosity = 26)

// The six modes drawn by blend state alone; every other mode reads what lies under the draw.
inline bool VessaUIBlendModeIsFixedFunction(EVessaUIBlendMode Mode)
{
	switch (Mode)
	{
	case EVessaUIBlendMode::Alpha:
	case EVessaUIBlendMode::Additive:
	case EVessaUIBlendMode::Multiply:
	case EVessaUIBlendMode::Dissolve:
	case EVessaUIBlendMode::Screen:
	case EVessaUIBlendMode::Exclusion:
		return true;
	default:
		return false;
	}
}
