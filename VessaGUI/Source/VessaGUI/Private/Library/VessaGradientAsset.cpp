/*
 * Stores the gradient before broadcasting, so listeners read the new value.
 */
#include "Library/VessaGradientAsset.h"

void UVessaGradientAsset::SetGradient(const FVessaGradient& Value)
{
	Gradient = Value;
	OnGradientChangedEvent.Broadcast();
}
