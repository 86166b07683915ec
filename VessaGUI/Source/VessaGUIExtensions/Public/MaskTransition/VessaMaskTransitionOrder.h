#pragma once
// The order fields of the texture-driven transitions: one value per texel in 0..1 saying when
// that texel is revealed. The checker ramps inside each cell; the ink blot grows from the centre
// with a ragged, noisy edge; the shatter breaks the area into cells that fall away from the
// centre outwards. Pure functions; the same inputs always give the same field.
#include "CoreMinimal.h"

namespace VessaMaskTransitionOrder
{
inline constexpr int32 CheckerSize = 64;
inline constexpr int32 CheckerCell = 32;
inline constexpr int32 InkSize = 256;
inline constexpr int32 ShatterSize = 512;

// Four octaves of lattice value noise, centred on 0, of about -0.5..0.5.
float OrderNoise(float X, float Y, int32 Seed);
// Stretches the values over 0..1; a flat field becomes all 0.
void NormaliseOrder(TArray<float>& Values);

void BuildCheckerOrder(TArray<float>& OutValues);
// Aspect is the widget's width over its height; Centre is normalised over the area.
void BuildInkOrder(const FVector2D& Centre, float Aspect, int32 Seed, TArray<float>& OutValues);
void BuildShatterOrder(const FVector2D& Centre, float Aspect, int32 Seed, int32 Count, TArray<float>& OutValues);
} // namespace VessaMaskTransitionOrder
