/*
 * Turns a sprite's pixel rectangle and border sizes into texture coordinates, and reports whether
 * a stored value changed. ApplyUV or ApplyUVInRect has to run before ApplyBorderUV, which insets
 * the MinUV and MaxUV they leave behind.
 */
#include "Assets/VessaUISpriteInfo.h"

namespace
{
bool Store(FVector2f& Target, const FVector2f& Value)
{
	if (Target.X == Value.X && Target.Y == Value.Y)
	{
		return false;
	}
	Target = Value;
	return true;
}

bool StoreSize(FVessaUISpriteInfo& Info, int32 W, int32 H)
{
	const uint16 NewW = uint16(W);
	const uint16 NewH = uint16(H);
	// Compared after narrowing to 16 bits, so the test sees exactly what will be stored.
	const bool bChanged = Info.Width != NewW || Info.Height != NewH;
	Info.Width = NewW;
	Info.Height = NewH;
	return bChanged;
}
}

bool FVessaUISpriteInfo::ApplyUV(int32 X, int32 Y, int32 W, int32 H, float TexelWidth, float TexelHeight)
{
	bool bChanged = StoreSize(*this, W, H);
	// Joined with |= rather than ||, so later values are stored even when an earlier one changed.
	bChanged |= Store(MinUV, FVector2f(float(X) * TexelWidth, float(Y) * TexelHeight));
	bChanged |= Store(MaxUV, FVector2f(float(X + W) * TexelWidth, float(Y + H) * TexelHeight));
	return bChanged;
}

bool FVessaUISpriteInfo::ApplyUVInRect(int32 X, int32 Y, int32 W, int32 H, float TexelWidth, float TexelHeight, const FVector4f& Rect)
{
	bool bChanged = StoreSize(*this, W, H);
	bChanged |= Store(MinUV, FVector2f(float(X) * TexelWidth + Rect.X, float(Y) * TexelHeight + Rect.Y));
	bChanged |= Store(MaxUV, FVector2f(float(X + W) * TexelWidth * Rect.Z + Rect.X, float(Y + H) * TexelHeight * Rect.W + Rect.Y));
	return bChanged;
}

bool FVessaUISpriteInfo::ApplyBorderUV(float TexelWidth, float TexelHeight)
{
	// With MinUV.X 0.25, Border.Left 8 and TexelWidth 1/256, BorderMinUV.X becomes 0.25 + 0.03125
	// = 0.28125.
	bool bChanged = Store(BorderMinUV, FVector2f(MinUV.X + Border.Left * TexelWidth, MinUV.Y + Border.Top * TexelHeight));
	bChanged |= Store(BorderMaxUV, FVector2f(MaxUV.X - Border.Right * TexelWidth, MaxUV.Y - Border.Bottom * TexelHeight));
	return bChanged;
}
