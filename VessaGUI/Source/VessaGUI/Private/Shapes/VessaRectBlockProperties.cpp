// The rounded-rectangle block's setters, gradients, animating functions and the mapping to and
// from layer effects.
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaWidget.h"
#include "Library/VessaUIUtils.h"
#include "Shapes/VessaRectBlock.h"
#include "Shapes/VessaShapeBlendGroup.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweener.h"

#include <algorithm>
#include <cmath>

namespace
{
// Changes the look of a rounded rectangle and tells how much must be redone after a change:
// nothing, a redraw, the vertices or everything. Body and border gradients each have two stores: a
// full gradient that rules once it has stops, and simple fields used while it has none, so the
// gradient accessors first pick the live one. Tweens read and write through the same fields or
// accessors, with the same kinds of invalidation as the setters. The layer-effect functions export
// shadows, border and gradients to a style, or import one by overwriting the fields directly and
// marking everything dirty at the end.
bool IsLiveRectBlockProperties(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }

// Works on a copy of the colour. The layer-effect code uses it to split a colour into an opaque
// colour plus an opacity, and to join the two again.
FColor WithByteAlpha(FColor C, uint8 A)
{
	C.A = A;
	return C;
}

// The angle wrapped into (-180, 180].
float WrapHalfTurn(float Degrees)
{
	// fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
	// -270 becomes 90, 270 becomes -90. Exactly -180 becomes 180, because the lower end is
	// excluded.
	float A = std::fmod(Degrees, 360.0f);
	if (A <= -180.0f) A += 360.0f;
	if (A > 180.0f) A -= 360.0f;
	return A;
}

// The gradient colour laid over the base colour in linear space.
FColor CompositeOver(FColor G, FColor B)
{
	// The two early returns keep the bytes exact, with no round trip through linear space. They
	// also guarantee that G.A is above zero below, so the division by A has a non-zero divisor.
	if (G.A == 255) return G;
	if (G.A == 0) return B;
	const float Ga = G.A / 255.0f;
	// The base shows only through what the gradient leaves uncovered. With G.A 128 over an opaque
	// base, Ga is about 0.502, Ba about 0.498 and A comes to 1.
	const float Ba = B.A * (1.0f - Ga) / 255.0f;
	const float A = Ga + Ba;
	const FLinearColor GL = FLinearColor::FromSRGBColor(G);
	const FLinearColor BL = FLinearColor::FromSRGBColor(B);
	const FLinearColor Out((Ba * BL.R + Ga * GL.R) / A, (Ba * BL.G + Ga * GL.G) / A, (Ba * BL.B + Ga * GL.B) / A, A);
	return Out.ToFColorSRGB();
}
}

// Plain setters ---------------------------------------------------------------------------------

#define VESSA_RECT_BLOCK_SETTER(Type, Name, Field, Kind) \
	void UVessaRectBlock::Set##Name(Type value) { SetCompared(Field, value, EInvalidation::Kind); }

// The last argument is the kind of invalidation the setter passes on. A field that is also tweened
// must keep the same kind in the table of tweens at the end: InnerShadowAngle is Vertices here and
// uses VESSA_DV there, InnerShadowSize is Redraw here and uses VESSA_D there. The raycast flag
// passes None because it changes nothing that is drawn.
VESSA_RECT_BLOCK_SETTER(FVector4f, CornerRadius, CornerRadius, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, CornerRadiusUnitMode, CornerRadiusUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(bool, SoftEdge, bSoftEdge, Vertices)
VESSA_RECT_BLOCK_SETTER(bool, EnableBody, bEnableBody, Vertices)
VESSA_RECT_BLOCK_SETTER(FColor, BodyColor, BodyColor, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockTextureScaleMode, BodyTextureScaleMode, BodyTextureScaleMode, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockTextureDrawMode, BodyTextureDrawMode, BodyTextureDrawMode, Redraw)
VESSA_RECT_BLOCK_SETTER(FMargin, BodyTextureMargin, BodyTextureMargin, Redraw)
VESSA_RECT_BLOCK_SETTER(bool, EnableBodyGradient, bEnableBodyGradient, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, BodyGradientCenterUnitMode, BodyGradientCenterUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, BodyGradientRadiusUnitMode, BodyGradientRadiusUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(bool, EnableBorder, bEnableBorder, Vertices)
VESSA_RECT_BLOCK_SETTER(float, BorderWidth, BorderWidth, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, BorderWidthUnitMode, BorderWidthUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(FColor, BorderColor, BorderColor, Redraw)
VESSA_RECT_BLOCK_SETTER(bool, EnableBorderGradient, bEnableBorderGradient, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, BorderGradientCenterUnitMode, BorderGradientCenterUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, BorderGradientRadiusUnitMode, BorderGradientRadiusUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(bool, EnableInnerShadow, bEnableInnerShadow, Redraw)
VESSA_RECT_BLOCK_SETTER(FColor, InnerShadowColor, InnerShadowColor, Redraw)
VESSA_RECT_BLOCK_SETTER(float, InnerShadowSize, InnerShadowSize, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, InnerShadowSizeUnitMode, InnerShadowSizeUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(float, InnerShadowBlur, InnerShadowBlur, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, InnerShadowBlurUnitMode, InnerShadowBlurUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(float, InnerShadowAngle, InnerShadowAngle, Vertices)
VESSA_RECT_BLOCK_SETTER(float, InnerShadowDistance, InnerShadowDistance, Vertices)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, InnerShadowDistanceUnitMode, InnerShadowDistanceUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(bool, EnableRadialFill, bEnableRadialFill, Redraw)
VESSA_RECT_BLOCK_SETTER(FVector2f, RadialFillCenter, RadialFillCenter, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, RadialFillCenterUnitMode, RadialFillCenterUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(float, RadialFillRotation, RadialFillRotation, Vertices)
VESSA_RECT_BLOCK_SETTER(float, RadialFillAngle, RadialFillAngle, Vertices)
VESSA_RECT_BLOCK_SETTER(bool, EnableOuterShadow, bEnableOuterShadow, All)
VESSA_RECT_BLOCK_SETTER(FColor, OuterShadowColor, OuterShadowColor, Redraw)
VESSA_RECT_BLOCK_SETTER(float, OuterShadowSize, OuterShadowSize, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, OuterShadowSizeUnitMode, OuterShadowSizeUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(float, OuterShadowBlur, OuterShadowBlur, Redraw)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, OuterShadowBlurUnitMode, OuterShadowBlurUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(float, OuterShadowAngle, OuterShadowAngle, Vertices)
VESSA_RECT_BLOCK_SETTER(float, OuterShadowDistance, OuterShadowDistance, Vertices)
VESSA_RECT_BLOCK_SETTER(EVessaRectBlockUnitMode, OuterShadowDistanceUnitMode, OuterShadowDistanceUnitMode, Redraw)
VESSA_RECT_BLOCK_SETTER(bool, RaycastSupportCornerRadius, bRaycastSupportCornerRadius, None)

#undef VESSA_RECT_BLOCK_SETTER

void UVessaRectBlock::SetShapeBlendOperation(EVessaShapeBlendOperation value)
{
	// An unchanged value must not make the whole group gather again.
	if (ShapeBlendOperation == value)
	{
		return;
	}
	ShapeBlendOperation = value;
	// The group packs the operation when it gathers; gathering now shows it even where the
	// group's tick does not run (a paused world).
	if (UVessaShapeBlendGroup* Group = Cast<UVessaShapeBlendGroup>(BlendGroup.Get()); IsLiveRectBlockProperties(Group))
	{
		// Runs after the field is written, since the group reads the operation while gathering.
		// Without a live group the value is just stored, and the block itself is not invalidated
		// here.
		Group->Refresh();
	}
}

// Passing a gradient with stops makes it override the simple centre, radius, colour and rotation
// fields; passing one without stops brings those fields back into use.
void UVessaRectBlock::SetBodyGradient(const FVessaGradient& InGradient) { SetCompared(BodyGradient, InGradient, EInvalidation::Redraw); }

void UVessaRectBlock::SetBorderGradient(const FVessaGradient& InGradient) { SetCompared(BorderGradient, InGradient, EInvalidation::Redraw); }

void UVessaRectBlock::SetBodyTexture(UTexture* value)
{
	// Null or a dying texture is replaced by the default white one before the comparison, so
	// clearing a block that already shows white changes nothing.
	if (!IsLiveRectBlockProperties(value))
	{
		value = FVessaUIUtils::GetDefaultWhiteTexture();
	}
	if (value == BodyTexture)
	{
		return;
	}
	BodyTexture = value;
	VessaGUI::NoteChange(this);
	// A new texture object needs both the texture and the material marked, while the quad and its
	// UVs stay as they are.
	MarkTextureDirty();
	MarkMaterialDirty();
	Invalidate(EInvalidation::Redraw);
}

// The mode decides whether the face takes its texture from the sprite or from the plain texture. A
// switch can therefore change the texture, the material and the UVs at once, so all three are
// marked even if neither source object has changed.
void UVessaRectBlock::SetBodyTextureMode(EVessaRectBlockTextureMode value)
{
	if (value == BodyTextureMode)
	{
		return;
	}
	BodyTextureMode = value;
	VessaGUI::NoteChange(this);
	MarkTextureDirty();
	MarkMaterialDirty();
	RectDirtyFlags |= 1;
	MarkVertexUVDirty();
}

void UVessaRectBlock::SetBodySpriteTexture(UVessaUISpriteData_BaseObject* value)
{
	if (value == BodySpriteTexture)
	{
		return;
	}
	// Two live sprites on one atlas share the bound texture, so moving between them needs only new
	// UVs. If either sprite is null or dying, this is false and the full path below runs.
	const bool bSameAtlas = IsBodySpriteLive() && IsLiveRectBlockProperties(value) && BodySpriteTexture->GetAtlasTexture() == value->GetAtlasTexture();
	if (!bSameAtlas)
	{
		// The new sprite is always listened to, whether or not the old one was (a face without
		// a sprite has nothing to listen to): an atlas evicts and repacks by its listeners.
		UnregisterFromSprite();
		// The field changes between the two calls: neither takes a sprite as argument, so the old
		// one must still be in place for the unregistration and the new one for the registration.
		BodySpriteTexture = value;
		RegisterWithSprite();
		VessaGUI::NoteChange(this);
		MarkTextureDirty();
		MarkMaterialDirty();
	}
	// Needed for the same-atlas case, which skips the block above; after a change of atlas it only
	// repeats the assignment.
	BodySpriteTexture = value;
	RectDirtyFlags |= 1;
	MarkVertexUVDirty();
}

void UVessaRectBlock::SetBorderLight(bool bOn, FVector2f Center, float Radius, FColor LightColor)
{
	// The radius is raised to its minimum before the comparison, so passing 0 repeatedly matches
	// the stored 0.001 and causes no further redraw.
	Radius = FMath::Max(Radius, 0.001f);
	// While the light is off and stays off, centre, radius and colour are neither compared nor
	// stored. Values passed with bOn false are kept only by the call that switches the light off,
	// so a caller should pass them again when switching it on.
	if (bOn == bBorderLight && (!bOn || (Center == BorderLightCenter && Radius == BorderLightRadius && LightColor == BorderLightColor)))
	{
		return;
	}
	bBorderLight = bOn;
	BorderLightCenter = Center;
	BorderLightRadius = Radius;
	BorderLightColor = LightColor;
	Invalidate(EInvalidation::Redraw);
}

// Sizes the widget to its current source, sprite or texture according to the mode. Without a
// widget, or when that source is not live, the size is left alone.
void UVessaRectBlock::SetSizeFromBodyTexture()
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	if (BodyTextureMode == EVessaRectBlockTextureMode::Sprite && IsBodySpriteLive())
	{
		const FVessaUISpriteInfo& Info = BodySpriteTexture->GetSpriteInfo();
		// The padding is added back so the widget gets the sprite's full size, not just its packed
		// area. The casts drop any fraction and keep the low 16 bits, so the result is a whole
		// number from 0 to 65535.
		Widget->SetWidth(float(uint16(int32(Info.Width + Info.Padding.Left + Info.Padding.Right))));
		Widget->SetHeight(float(uint16(int32(Info.Height + Info.Padding.Top + Info.Padding.Bottom))));
	}
	else if (BodyTextureMode == EVessaRectBlockTextureMode::Texture && IsLiveRectBlockProperties(BodyTexture))
	{
		Widget->SetWidth(BodyTexture->GetSurfaceWidth());
		Widget->SetHeight(BodyTexture->GetSurfaceHeight());
	}
}

// Gradients -------------------------------------------------------------------------------------

FVessaGradient UVessaRectBlock::MakeSimpleGradient(FColor CenterColor, FColor BaseColor, FVector2f Center, FVector2f Radius, float Rotation)
{
	// Builds a two-stop elliptical gradient out of the simple fields. Center and Radius are
	// fractions of the box, so a centre at y 0.25 in the block's upward axis ends up at 0.75 in
	// the gradient.
	FVessaGradient G;
	G.Type = EVessaPaintType::Radial;
	G.Shape = EVessaPaintRadialShape::Ellipse;
	G.Size = EVessaPaintRadialSize::Explicit;
	G.Interpolation = EVessaPaintInterpolation::Linear;
	G.Spread = EVessaPaintSpread::Pad;
	G.Scale = 1.0f;
	G.Offset = 0.0f;
	G.Angle = Rotation;
	// Local y grows upward, the gradient's downward.
	G.Center = FVector2f(Center.X, 1.0f - Center.Y);
	G.Radius = Radius;
	// The first stop replaces the face colour instead of being blended over it later, so the
	// centre colour is laid over the base here. A fully transparent centre colour gives two equal
	// stops and thus a flat face.
	G.Stops.Add(FVessaGradientStop(0.0f, CompositeOver(CenterColor, BaseColor)));
	G.Stops.Add(FVessaGradientStop(1.0f, BaseColor));
	return G;
}

// Gives the gradient that really applies, in one form for both stores: the full gradient unchanged
// if it has stops, otherwise one built from the simple fields. Callers need not know which store
// is live.
FVessaGradient UVessaRectBlock::MakeEffectiveGradient(bool bBorder) const
{
	const FVessaGradient& Full = bBorder ? BorderGradient : BodyGradient;
	if (Full.Stops.Num() > 0)
	{
		return Full;
	}
	const FVector2f Size = GetBoxSize();
	// The lower bound keeps the divisions below finite for a box with no width or height.
	const FVector2f Safe(FMath::Max(Size.X, 0.001f), FMath::Max(Size.Y, 0.001f));
	// Centre and radius are first brought to local lengths by their own unit modes and then
	// divided by the box. In a 200 by 100 box a local centre of (50, 20) becomes (0.25, 0.2),
	// which MakeSimpleGradient flips to (0.25, 0.8).
	const FVector2f C = ToLocalPoint(bBorder ? BorderGradientCenter : BodyGradientCenter, bBorder ? BorderGradientCenterUnitMode : BodyGradientCenterUnitMode);
	const FVector2f R = ToLocalPoint(bBorder ? BorderGradientRadius : BodyGradientRadius, bBorder ? BorderGradientRadiusUnitMode : BodyGradientRadiusUnitMode);
	return MakeSimpleGradient(bBorder ? BorderGradientColor : BodyGradientColor, bBorder ? BorderColor : BodyColor, FVector2f(C.X / Safe.X, C.Y / Safe.Y),
		FVector2f(R.X / Safe.X, R.Y / Safe.Y), bBorder ? BorderGradientRotation : BodyGradientRotation);
}

FVessaGradient UVessaRectBlock::GetEffectiveBodyGradient() const { return MakeEffectiveGradient(false); }

FVessaGradient UVessaRectBlock::GetEffectiveBorderGradient() const { return MakeEffectiveGradient(true); }

// Answers in the unit of the current unit mode, whichever store is live. The simple field already
// holds that unit; the full gradient holds fractions with y downward and has to be converted. In a
// 200 by 100 box a stored (0.25, 0.8) reads as (0.25, 0.2) in percentage mode and (50, 20)
// otherwise.
FVector2f UVessaRectBlock::GetGradientCenter(bool bBorder) const
{
	const FVessaGradient& Full = bBorder ? BorderGradient : BodyGradient;
	if (Full.Stops.Num() == 0)
	{
		return bBorder ? BorderGradientCenter : BodyGradientCenter;
	}
	const FVector2f Flipped(Full.Center.X, 1.0f - Full.Center.Y);
	if ((bBorder ? BorderGradientCenterUnitMode : BodyGradientCenterUnitMode) == EVessaRectBlockUnitMode::Percentage)
	{
		return Flipped;
	}
	const FVector2f Size = GetBoxSize();
	return FVector2f(Flipped.X * Size.X, Flipped.Y * Size.Y);
}

// Reports the radius a full gradient actually reaches, even when its size mode is not explicit,
// because it asks the gradient for its extent instead of reading Radius.
FVector2f UVessaRectBlock::GetGradientRadius(bool bBorder) const
{
	const FVessaGradient& Full = bBorder ? BorderGradient : BodyGradient;
	if (Full.Stops.Num() == 0)
	{
		return bBorder ? BorderGradientRadius : BodyGradientRadius;
	}
	const FVector2f Size = GetBoxSize();
	const float W = FMath::Max(Size.X, 0.001f);
	const float H = FMath::Max(Size.Y, 0.001f);
	const FVector2f Extent = Full.ComputeRadialExtent(Size.X / H);
	// The extent's x is measured in box heights, so it is converted to a fraction of the width. In
	// a 200 by 100 box an x extent of 1 is 100 units long, which gives 0.5; outside percentage
	// mode that is multiplied back to 100.
	const float Rx = H * Extent.X / W;
	if ((bBorder ? BorderGradientRadiusUnitMode : BodyGradientRadiusUnitMode) == EVessaRectBlockUnitMode::Percentage)
	{
		return FVector2f(Rx, Extent.Y);
	}
	return FVector2f(Rx * Size.X, Extent.Y * Size.Y);
}

// The inverse of GetGradientCenter: takes the value in the current unit mode and writes to the
// live store. Tweens rely on the pair agreeing, since they read their start from one and write
// their steps to the other.
void UVessaRectBlock::SetGradientCenterValue(bool bBorder, FVector2f Value)
{
	FVessaGradient& Full = bBorder ? BorderGradient : BodyGradient;
	if (Full.Stops.Num() == 0)
	{
		// The conditional names the field itself, not a copy, so SetCompared writes straight into
		// the chosen one. The colour and rotation setters below depend on the same thing.
		SetCompared(bBorder ? BorderGradientCenter : BodyGradientCenter, Value, EInvalidation::Redraw);
		return;
	}
	FVector2f C = Value;
	if ((bBorder ? BorderGradientCenterUnitMode : BodyGradientCenterUnitMode) != EVessaRectBlockUnitMode::Percentage)
	{
		const FVector2f Size = GetBoxSize();
		C = FVector2f(Value.X / FMath::Max(Size.X, 0.001f), Value.Y / FMath::Max(Size.Y, 0.001f));
	}
	// Local y grows upward while the stored centre's y grows downward, so the value is flipped on
	// the way in, as GetGradientCenter flips it on the way out.
	SetCompared(Full.Center, FVector2f(C.X, 1.0f - C.Y), EInvalidation::Redraw);
}

void UVessaRectBlock::SetGradientRadiusValue(bool bBorder, FVector2f Value)
{
	FVessaGradient& Full = bBorder ? BorderGradient : BodyGradient;
	if (Full.Stops.Num() == 0)
	{
		SetCompared(bBorder ? BorderGradientRadius : BodyGradientRadius, Value, EInvalidation::Redraw);
		return;
	}
	FVector2f R = Value;
	if ((bBorder ? BorderGradientRadiusUnitMode : BodyGradientRadiusUnitMode) != EVessaRectBlockUnitMode::Percentage)
	{
		const FVector2f Size = GetBoxSize();
		R = FVector2f(Value.X / FMath::Max(Size.X, 0.001f), Value.Y / FMath::Max(Size.Y, 0.001f));
	}
	// A full gradient may take its size from its shape instead of from Radius. Writing a radius
	// therefore also forces the explicit mode, and a gradient in another mode counts as changed
	// even if its stored Radius already equals R.
	if (Full.Size != EVessaPaintRadialSize::Explicit || !(Full.Radius == R))
	{
		Full.Size = EVessaPaintRadialSize::Explicit;
		Full.Radius = R;
		Invalidate(EInvalidation::Redraw);
	}
}

// With a full gradient this sets the first stop, the place where MakeSimpleGradient puts the
// centre colour, and leaves the other stops alone.
void UVessaRectBlock::SetGradientColorValue(bool bBorder, FColor Value)
{
	FVessaGradient& Full = bBorder ? BorderGradient : BodyGradient;
	SetCompared(Full.Stops.Num() > 0 ? Full.Stops[0].Color : (bBorder ? BorderGradientColor : BodyGradientColor), Value, EInvalidation::Redraw);
}

// A full gradient's rotation lives in its Angle, so that is written when there are stops; the
// simple rotation field then keeps its old value.
void UVessaRectBlock::SetGradientRotationValue(bool bBorder, float Value)
{
	FVessaGradient& Full = bBorder ? BorderGradient : BodyGradient;
	SetCompared(Full.Stops.Num() > 0 ? Full.Angle : (bBorder ? BorderGradientRotation : BodyGradientRotation), Value, EInvalidation::Redraw);
}

// The colour and rotation getters read exactly the place their setters write, so a tween that
// starts from a getter does not jump on its first step.
FColor UVessaRectBlock::GetBodyGradientColor() const { return BodyGradient.Stops.Num() > 0 ? BodyGradient.Stops[0].Color : BodyGradientColor; }
FColor UVessaRectBlock::GetBorderGradientColor() const { return BorderGradient.Stops.Num() > 0 ? BorderGradient.Stops[0].Color : BorderGradientColor; }
float UVessaRectBlock::GetBodyGradientRotation() const { return BodyGradient.Stops.Num() > 0 ? BodyGradient.Angle : BodyGradientRotation; }
float UVessaRectBlock::GetBorderGradientRotation() const { return BorderGradient.Stops.Num() > 0 ? BorderGradient.Angle : BorderGradientRotation; }
FVector2f UVessaRectBlock::GetBodyGradientCenter() const { return GetGradientCenter(false); }
FVector2f UVessaRectBlock::GetBorderGradientCenter() const { return GetGradientCenter(true); }
FVector2f UVessaRectBlock::GetBodyGradientRadius() const { return GetGradientRadius(false); }
FVector2f UVessaRectBlock::GetBorderGradientRadius() const { return GetGradientRadius(true); }
void UVessaRectBlock::SetBodyGradientColor(FColor value) { SetGradientColorValue(false, value); }
void UVessaRectBlock::SetBorderGradientColor(FColor value) { SetGradientColorValue(true, value); }
void UVessaRectBlock::SetBodyGradientRotation(float value) { SetGradientRotationValue(false, value); }
void UVessaRectBlock::SetBorderGradientRotation(float value) { SetGradientRotationValue(true, value); }
void UVessaRectBlock::SetBodyGradientCenter(FVector2f value) { SetGradientCenterValue(false, value); }
void UVessaRectBlock::SetBorderGradientCenter(FVector2f value) { SetGradientCenterValue(true, value); }
void UVessaRectBlock::SetBodyGradientRadius(FVector2f value) { SetGradientRadiusValue(false, value); }
void UVessaRectBlock::SetBorderGradientRadius(FVector2f value) { SetGradientRadiusValue(true, value); }

// Layer effects ---------------------------------------------------------------------------------

FVessaStyleGradientFill UVessaRectBlock::MakeStyleGradient(const FVessaGradient& Gradient, float Aspect)
{
	// Aspect is the box's width divided by its height; it is needed only to turn a radial or
	// diamond extent into a scale. Paint types without a case of their own become linear.
	FVessaStyleGradientFill Fill;
	switch (Gradient.Type)
	{
	case EVessaPaintType::Radial: Fill.Type = EVessaStyleGradientType::Radial; break;
	case EVessaPaintType::Conic: Fill.Type = EVessaStyleGradientType::Angle; break;
	case EVessaPaintType::Reflected: Fill.Type = EVessaStyleGradientType::Reflected; break;
	case EVessaPaintType::Diamond: Fill.Type = EVessaStyleGradientType::Diamond; break;
	default: Fill.Type = EVessaStyleGradientType::Linear; break;
	}
	// The two systems start their angles a quarter turn apart and turn in opposite directions. An
	// angle of 300 gives -210, wrapped to 150; GradientFromStyleFill turns 150 back into 300.
	Fill.Angle = WrapHalfTurn(90.0f - Gradient.Angle);
	// A style places its gradient relative to the middle of the box, a paint relative to its
	// corner. A centre of (0.5, 0.5) is therefore an offset of zero; a linear fill gets no offset
	// at all.
	Fill.Offset = Fill.Type == EVessaStyleGradientType::Linear ? FVector2f(0.0f, 0.0f) : Gradient.Center - FVector2f(0.5f, 0.5f);
	float Scale = Gradient.Scale;
	if (Fill.Type == EVessaStyleGradientType::Radial || Fill.Type == EVessaStyleGradientType::Diamond)
	{
		// The extent is in box heights, so half the width is Aspect * 0.5 in the same unit. With
		// an aspect of 2, an extent of 1 reaches the sides and gives a scale of 1.
		Scale = Gradient.ComputeRadialExtent(Aspect).X * Gradient.Scale / FMath::Max(Aspect * 0.5f, 0.001f);
	}
	// The style's scale is limited to this range, so very small or large gradients do not keep
	// their exact size on export: 0.05 becomes 0.1.
	Fill.Scale = FMath::Clamp(Scale, 0.1f, 1.5f);
	Fill.Gradient.ColorStops.Reset();
	Fill.Gradient.OpacityStops.Reset();
	for (const FVessaGradientStop& Stop : Gradient.Stops)
	{
		const float P = FMath::Clamp(Stop.Position, 0.0f, 1.0f);
		// A style keeps colour and opacity in separate stop lists. Each paint stop is split into
		// an opaque colour and an opacity at the same position, so an alpha of 128 becomes about
		// 0.502.
		Fill.Gradient.ColorStops.Add(FVessaStyleGradientColorStop(P, 0.5f, WithByteAlpha(Stop.Color, 255)));
		Fill.Gradient.OpacityStops.Add(FVessaStyleGradientOpacityStop(P, 0.5f, Stop.Color.A / 255.0f));
	}
	return Fill;
}

// Merges a style's colour and opacity stops into single stops with alpha. OpacityFactor is the
// opacity of the stroke or overlay as a whole and is multiplied into every stop, as a paint
// gradient has no such value of its own.
FVessaGradient UVessaRectBlock::GradientFromStyleFill(const FVessaStyleGradientFill& Fill, float OpacityFactor)
{
	FVessaGradient G;
	switch (Fill.Type)
	{
	case EVessaStyleGradientType::Radial: G.Type = EVessaPaintType::Radial; break;
	case EVessaStyleGradientType::Angle: G.Type = EVessaPaintType::Conic; break;
	case EVessaStyleGradientType::Reflected: G.Type = EVessaPaintType::Reflected; break;
	case EVessaStyleGradientType::Diamond: G.Type = EVessaPaintType::Diamond; break;
	default: G.Type = EVessaPaintType::Linear; break;
	}
	G.Interpolation = EVessaPaintInterpolation::SRGB;
	// The added 720 keeps the value positive before fmod, which would otherwise return a negative
	// angle. For a fill angle of 150 it is 660, which leaves 300.
	G.Angle = std::fmod(90.0f - Fill.Angle + 720.0f, 360.0f);
	G.Center = Fill.Offset + FVector2f(0.5f, 0.5f);
	TArray<float> Positions;
	// Collects every place where colour or opacity has a stop, each once. Colour stops at 0 and 1
	// with opacity stops at 0, 0.5 and 1 give three positions, so a change in opacity between two
	// colours is kept.
	auto AddPosition = [&Positions](float Location) {
		const float P = FMath::Clamp(Location, 0.0f, 1.0f);
		if (!Positions.Contains(P)) Positions.Add(P);
	};
	for (const FVessaStyleGradientColorStop& Stop : Fill.Gradient.ColorStops) AddPosition(Stop.Location);
	for (const FVessaStyleGradientOpacityStop& Stop : Fill.Gradient.OpacityStops) AddPosition(Stop.Location);
	if (Positions.Num() == 0)
	{
		// A fill without any stops still yields a gradient with two, which matters because a
		// gradient without stops would hand control back to the simple fields.
		Positions = {0.0f, 1.0f};
	}
	// Opacity positions were appended after the colour ones, so the list is not yet in order.
	std::sort(Positions.GetData(), Positions.GetData() + Positions.Num());
	// The paint rows hold 16 stops.
	if (Positions.Num() > 16)
	{
		Positions.SetNum(16);
	}
	// Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 gives 128.
	auto Byte = [](float V) { return uint8(FMath::Clamp(V, 0.0f, 1.0f) * 255.0f + 0.5f); };
	for (const float P : Positions)
	{
		const FLinearColor C = Fill.Gradient.Evaluate(Fill.bReverse ? 1.0f - P : P);
		G.Stops.Add(FVessaGradientStop(P, FColor(Byte(C.R), Byte(C.G), Byte(C.B), Byte(C.A * OpacityFactor))));
	}
	return G;
}

FVessaLayerEffects UVessaRectBlock::GetEffectsAsLayerStyle() const
{
	FVessaLayerEffects Out;
	const FVector2f Size = GetBoxSize();
	const float Aspect = Size.X / FMath::Max(Size.Y, 0.001f);
	if (bEnableOuterShadow)
	{
		FVessaStyleDropShadow S;
		S.BlendMode = EVessaUIBlendMode::Alpha;
		S.Color = WithByteAlpha(OuterShadowColor, 255);
		S.Opacity = OuterShadowColor.A / 255.0f;
		// The block stores its own angle, so the exported shadow must not follow the style's
		// global light.
		S.bUseGlobalLight = false;
		S.Angle = OuterShadowAngle;
		S.Distance = ToLocalLength(OuterShadowDistance, OuterShadowDistanceUnitMode);
		const float Spread = ToLocalLength(OuterShadowSize, OuterShadowSizeUnitMode);
		// The style has one total size with a share of it as spread, while the block has separate
		// size and blur. A spread of 4 and a local blur of 12 give a size of 6 + 4 = 10 and a
		// spread of (0.4 + 1) * 0.5 = 0.7.
		S.Size = 0.5f * ToLocalBlur(OuterShadowBlur, OuterShadowBlurUnitMode) + Spread;
		// A size of zero would divide by zero, so a shadow without size and blur gets a spread of
		// 1 instead.
		S.Spread = S.Size > 0.0f ? FMath::Clamp((Spread / S.Size + 1.0f) * 0.5f, 0.0f, 1.0f) : 1.0f;
		Out.DropShadows.Add(S);
	}
	if (bEnableInnerShadow)
	{
		FVessaStyleInnerShadow S;
		S.BlendMode = EVessaUIBlendMode::Alpha;
		S.Color = WithByteAlpha(InnerShadowColor, 255);
		S.Opacity = InnerShadowColor.A / 255.0f;
		S.bUseGlobalLight = false;
		S.Angle = InnerShadowAngle;
		S.Distance = ToLocalLength(InnerShadowDistance, InnerShadowDistanceUnitMode);
		const float Spread = ToLocalLength(InnerShadowSize, InnerShadowSizeUnitMode);
		// Unlike the drop shadow, the blur counts in full here, and Choke is the plain share of
		// the spread. A spread of 3 and a blur of 9 give a size of 12 and a choke of 0.25.
		S.Size = Spread + ToLocalBlur(InnerShadowBlur, InnerShadowBlurUnitMode);
		S.Choke = S.Size > 0.0f ? FMath::Clamp(Spread / S.Size, 0.0f, 1.0f) : 0.0f;
		Out.InnerShadows.Add(S);
	}
	// An enabled border of zero width is left out of the style. A negative width is exported by
	// its absolute value.
	if (bEnableBorder && BorderWidth != 0.0f)
	{
		FVessaStyleStroke S;
		S.Position = EVessaStyleStrokePosition::Inside;
		S.Size = FMath::Abs(ToLocalLength(BorderWidth, BorderWidthUnitMode));
		S.Color = WithByteAlpha(BorderColor, 255);
		S.Opacity = BorderColor.A / 255.0f;
		const FVessaGradient Gradient = GetEffectiveBorderGradient();
		if (bEnableBorderGradient && Gradient.IsSet())
		{
			S.Fill = EVessaStyleStrokeFill::Gradient;
			// The gradient's stops already carry their own alpha, so the border colour's opacity
			// set above must not be applied on top.
			S.Opacity = 1.0f;
			S.Gradient = MakeStyleGradient(Gradient, Aspect);
		}
		Out.Strokes.Add(S);
	}
	if (bEnableBody && bEnableBodyGradient)
	{
		const FVessaGradient Gradient = GetEffectiveBodyGradient();
		if (Gradient.IsSet())
		{
			FVessaStyleGradientOverlay Overlay;
			Overlay.Fill = MakeStyleGradient(Gradient, Aspect);
			Out.GradientOverlays.Add(Overlay);
		}
	}
	return Out;
}

// Takes the first enabled effect of each kind and ignores the rest, as the block has room for one.
// A kind without an enabled effect, or a disabled style, only switches that feature off; its other
// fields keep their values. Lengths are multiplied by the style's scale, and blend modes are not
// read.
void UVessaRectBlock::SetEffectsFromLayerStyle(const FVessaLayerEffects& InStyle)
{
	const float S = FMath::Max(InStyle.Scale, 0.01f);
	// Picks the global or the effect's own angle and brings a negative one up by a full turn: -90
	// becomes 270.
	auto Angle = [&InStyle](bool bGlobal, float Own) {
		const float A = std::fmod(bGlobal ? InStyle.GlobalLightAngle : Own, 360.0f);
		return A < 0.0f ? A + 360.0f : A;
	};
	auto Colored = [](FColor C, float Opacity) { return WithByteAlpha(C, AlphaToByte(FMath::Clamp(Opacity, 0.0f, 1.0f))); };
	const bool bOn = InStyle.bEnabled;

	const FVessaStyleDropShadow* Drop = bOn ? InStyle.DropShadows.FindByPredicate([](const FVessaStyleDropShadow& E) { return E.bEnabled; }) : nullptr;
	bEnableOuterShadow = Drop != nullptr;
	if (Drop)
	{
		OuterShadowColor = Colored(Drop->Color, Drop->Opacity);
		OuterShadowAngle = Angle(Drop->bUseGlobalLight, Drop->Angle);
		// The style's lengths are absolute, so the unit modes must switch to Value along with
		// them; a mode left on Percentage would read the same numbers as shares of the box.
		OuterShadowSizeUnitMode = OuterShadowBlurUnitMode = OuterShadowDistanceUnitMode = EVessaRectBlockUnitMode::Value;
		const float Full = S * Drop->Size;
		// Undoes the export: a size of 10 with a spread of 0.7 gives 0.4 * 10 = 4, and the next
		// line gives a blur of 2 * (10 - 4) = 12. A spread below 0.5 would come out negative and
		// is held at 0, so the whole size turns into blur.
		OuterShadowSize = FMath::Max(0.0f, (2.0f * Drop->Spread - 1.0f) * Full);
		OuterShadowBlur = 2.0f * (Full - OuterShadowSize);
		OuterShadowDistance = S * Drop->Distance;
	}
	const FVessaStyleInnerShadow* Inner = bOn ? InStyle.InnerShadows.FindByPredicate([](const FVessaStyleInnerShadow& E) { return E.bEnabled; }) : nullptr;
	bEnableInnerShadow = Inner != nullptr;
	if (Inner)
	{
		InnerShadowColor = Colored(Inner->Color, Inner->Opacity);
		InnerShadowAngle = Angle(Inner->bUseGlobalLight, Inner->Angle);
		InnerShadowSizeUnitMode = InnerShadowBlurUnitMode = InnerShadowDistanceUnitMode = EVessaRectBlockUnitMode::Value;
		const float Full = S * Inner->Size;
		// Splits the size by Choke, the reverse of the export: 12 with a choke of 0.25 gives a
		// size of 3 and a blur of 9.
		InnerShadowSize = Full * Inner->Choke;
		InnerShadowBlur = (1.0f - Inner->Choke) * Full;
		InnerShadowDistance = S * Inner->Distance;
	}
	// A stroke also needs a size above zero, so an enabled but empty one is passed over in favour
	// of a later one.
	const FVessaStyleStroke* Stroke = bOn ? InStyle.Strokes.FindByPredicate([](const FVessaStyleStroke& E) { return E.bEnabled && E.Size > 0.0f; }) : nullptr;
	bEnableBorder = Stroke != nullptr;
	if (Stroke)
	{
		BorderWidthUnitMode = EVessaRectBlockUnitMode::Value;
		BorderWidth = S * Stroke->Size;
		bEnableBorderGradient = Stroke->Fill == EVessaStyleStrokeFill::Gradient;
		if (bEnableBorderGradient)
		{
			// The stroke's opacity goes into the stops' alpha. BorderColor is not touched in this
			// case, just as the solid case leaves BorderGradient as it was.
			BorderGradient = GradientFromStyleFill(Stroke->Gradient, Stroke->Opacity);
		}
		else
		{
			BorderColor = Colored(Stroke->Color, Stroke->Opacity);
		}
	}
	const FVessaStyleGradientOverlay* Overlay = bOn ? InStyle.GradientOverlays.FindByPredicate([](const FVessaStyleGradientOverlay& E) { return E.bEnabled; }) : nullptr;
	// Only the gradient flag follows the style; bEnableBody is left alone, so a hidden body stays
	// hidden.
	bEnableBodyGradient = Overlay != nullptr;
	if (Overlay)
	{
		BodyGradient = GradientFromStyleFill(Overlay->Fill, Overlay->Opacity);
	}
	// The fields above are written directly, not through the setters, so the change is noted and
	// everything marked dirty once for the whole import.
	VessaGUI::NoteChange(this);
	MarkAllDirty();
}

// Animating functions ---------------------------------------------------------------------------

namespace
{
// Shared last step of the tween functions. The block and key are registered as the tween's replace
// target, and the tween is set up to follow the widget's handling of pause and time dilation. A
// null tween is passed on as null, so callers have to check the result.
UVessaTweener* Configure(UVessaRectBlock* Block, UVessaTweener* Tweener, uint64 Key, float Delay, EVessaTweenEase Ease)
{
	if (!Tweener)
	{
		return nullptr;
	}
	Tweener->SetReplaceTarget(Block, Key);
	Tweener->SetEase(Ease);
	Tweener->SetDelay(Delay);
	UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(Block->GetWidget(), Tweener);
	return Tweener;
}
}

// Getter and setter callables bound weakly to the block: once it is gone they do nothing.
#define VESSA_RECT_BLOCK_FLOAT_TWEEN(Name, Key, GetExpr, SetBody) \
	UVessaTweener* UVessaRectBlock::Name(float endValue, float duration, float delay, EVessaTweenEase ease) \
	{ \
		UVessaRectBlock* B = this; \
		UVessaTweener* T = UVessaTweenBPLibrary::FloatTo(this, FVessaTweenFloatGetterFunction::CreateWeakLambda(this, [B]() -> float { return GetExpr; }), \
			FVessaTweenFloatSetterFunction::CreateWeakLambda(this, [B](float V) { SetBody; }), endValue, duration); \
		return Configure(this, T, Key, delay, ease); \
	}
// GetExpr and SetBody are pasted into lambdas, so they may use just B for the block and, in the
// setter, V for the new value.
#define VESSA_RECT_BLOCK_COLOR_TWEEN(Name, Key, GetExpr, SetBody) \
	UVessaTweener* UVessaRectBlock::Name(FColor endValue, float duration, float delay, EVessaTweenEase ease) \
	{ \
		UVessaRectBlock* B = this; \
		UVessaTweener* T = UVessaTweenBPLibrary::ColorTo(this, FVessaTweenColorGetterFunction::CreateWeakLambda(this, [B]() -> FColor { return GetExpr; }), \
			FVessaTweenColorSetterFunction::CreateWeakLambda(this, [B](FColor V) { SetBody; }), endValue, duration); \
		return Configure(this, T, Key, delay, ease); \
	}
// The tween library works in doubles and the block in floats. The setter converts its argument D
// into a local V, so that bodies are written the same way as in the other two macros.
#define VESSA_RECT_BLOCK_VECTOR2_TWEEN(Name, Key, GetExpr, SetBody) \
	UVessaTweener* UVessaRectBlock::Name(FVector2D endValue, float duration, float delay, EVessaTweenEase ease) \
	{ \
		UVessaRectBlock* B = this; \
		UVessaTweener* T = UVessaTweenBPLibrary::Vector2To(this, \
			FVessaTweenVector2GetterFunction::CreateWeakLambda(this, [B]() -> FVector2D { const FVector2f P = GetExpr; return FVector2D(P.X, P.Y); }), \
			FVessaTweenVector2SetterFunction::CreateWeakLambda(this, [B](const FVector2D& D) { const FVector2f V(float(D.X), float(D.Y)); SetBody; }), \
			endValue, duration); \
		return Configure(this, T, Key, delay, ease); \
	}

// Each step writes the field, marks the row and redraws (D) or rebuilds the quad (DV).
#define VESSA_D(Field) B->Field = V; B->Invalidate(EInvalidation::Redraw)
// Expands to two statements, so a condition in front of it needs braces, as in BodyColorTo;
// without them only the assignment would be conditional.
#define VESSA_DV(Field) B->Field = V; B->Invalidate(EInvalidation::Vertices)
// Alpha is tweened as a float but stored as a byte, so many steps land on the same byte. Those
// cause no redraw: going from 0 to 0.1 passes through only about 26 different values.
#define VESSA_ALPHA(Field) \
	const uint8 A = AlphaToByte(V); \
	if (B->Field.A != A) { B->Field.A = A; B->Invalidate(EInvalidation::Redraw); }

// Keys are bit patterns, and a colour tween's key contains the bit of its alpha tween, as both
// write the same alpha byte: 0x3 and 0x2 for the body, 0x600 and 0x400 for the border. Keys of
// unrelated properties share no bits; keep this when adding one. Gradient tweens go through the
// accessors so that they reach the live store, and their centre and radius end values are in the
// current unit mode.
VESSA_RECT_BLOCK_FLOAT_TWEEN(BodyAlphaTo, 0x2, B->BodyColor.A / 255.0f, VESSA_ALPHA(BodyColor))
VESSA_RECT_BLOCK_COLOR_TWEEN(BodyColorTo, 0x3, B->BodyColor, if (B->BodyColor != V) { VESSA_D(BodyColor); })
VESSA_RECT_BLOCK_COLOR_TWEEN(BodyGradientColorTo, 0x18, B->GetBodyGradientColor(), B->SetGradientColorValue(false, V))
VESSA_RECT_BLOCK_FLOAT_TWEEN(BodyGradientAlphaTo, 0x10, B->GetBodyGradientColor().A / 255.0f,
	B->SetGradientColorValue(false, WithByteAlpha(B->GetBodyGradientColor(), AlphaToByte(V))))
VESSA_RECT_BLOCK_VECTOR2_TWEEN(BodyGradientCenterTo, 0x20, B->GetBodyGradientCenter(), B->SetGradientCenterValue(false, V))
VESSA_RECT_BLOCK_VECTOR2_TWEEN(BodyGradientRadiusTo, 0x40, B->GetBodyGradientRadius(), B->SetGradientRadiusValue(false, V))
VESSA_RECT_BLOCK_FLOAT_TWEEN(BodyGradientRotationTo, 0x80, B->GetBodyGradientRotation(), B->SetGradientRotationValue(false, V))
VESSA_RECT_BLOCK_FLOAT_TWEEN(BorderWidthTo, 0x100, B->BorderWidth, VESSA_D(BorderWidth))
VESSA_RECT_BLOCK_COLOR_TWEEN(BorderColorTo, 0x600, B->BorderColor, VESSA_D(BorderColor))
VESSA_RECT_BLOCK_FLOAT_TWEEN(BorderAlphaTo, 0x400, B->BorderColor.A / 255.0f, VESSA_ALPHA(BorderColor))
VESSA_RECT_BLOCK_COLOR_TWEEN(BorderGradientColorTo, 0x1800, B->GetBorderGradientColor(), B->SetGradientColorValue(true, V))
VESSA_RECT_BLOCK_FLOAT_TWEEN(BorderGradientAlphaTo, 0x1000, B->GetBorderGradientColor().A / 255.0f,
	B->SetGradientColorValue(true, WithByteAlpha(B->GetBorderGradientColor(), AlphaToByte(V))))
VESSA_RECT_BLOCK_VECTOR2_TWEEN(BorderGradientCenterTo, 0x2000, B->GetBorderGradientCenter(), B->SetGradientCenterValue(true, V))
VESSA_RECT_BLOCK_VECTOR2_TWEEN(BorderGradientRadiusTo, 0x4000, B->GetBorderGradientRadius(), B->SetGradientRadiusValue(true, V))
VESSA_RECT_BLOCK_FLOAT_TWEEN(BorderGradientRotationTo, 0x8000, B->GetBorderGradientRotation(), B->SetGradientRotationValue(true, V))
VESSA_RECT_BLOCK_COLOR_TWEEN(InnerShadowColorTo, 0x30000, B->InnerShadowColor, VESSA_D(InnerShadowColor))
VESSA_RECT_BLOCK_FLOAT_TWEEN(InnerShadowAlphaTo, 0x20000, B->InnerShadowColor.A / 255.0f, VESSA_ALPHA(InnerShadowColor))
VESSA_RECT_BLOCK_FLOAT_TWEEN(InnerShadowSizeTo, 0x40000, B->InnerShadowSize, VESSA_D(InnerShadowSize))
VESSA_RECT_BLOCK_FLOAT_TWEEN(InnerShadowBlurTo, 0x80000, B->InnerShadowBlur, VESSA_D(InnerShadowBlur))
VESSA_RECT_BLOCK_FLOAT_TWEEN(InnerShadowAngleTo, 0x100000, B->InnerShadowAngle, VESSA_DV(InnerShadowAngle))
VESSA_RECT_BLOCK_FLOAT_TWEEN(InnerShadowDistanceTo, 0x200000, B->InnerShadowDistance, VESSA_DV(InnerShadowDistance))
VESSA_RECT_BLOCK_VECTOR2_TWEEN(RadialFillCenterTo, 0x400000, B->RadialFillCenter, VESSA_D(RadialFillCenter))
VESSA_RECT_BLOCK_FLOAT_TWEEN(RadialFillRotationTo, 0x800000, B->RadialFillRotation, VESSA_DV(RadialFillRotation))
VESSA_RECT_BLOCK_FLOAT_TWEEN(RadialFillAngleTo, 0x1000000, B->RadialFillAngle, VESSA_DV(RadialFillAngle))
VESSA_RECT_BLOCK_COLOR_TWEEN(OuterShadowColorTo, 0x6000000, B->OuterShadowColor, VESSA_D(OuterShadowColor))
VESSA_RECT_BLOCK_FLOAT_TWEEN(OuterShadowAlphaTo, 0x4000000, B->OuterShadowColor.A / 255.0f, VESSA_ALPHA(OuterShadowColor))
VESSA_RECT_BLOCK_FLOAT_TWEEN(OuterShadowSizeTo, 0x8000000, B->OuterShadowSize, VESSA_D(OuterShadowSize))
VESSA_RECT_BLOCK_FLOAT_TWEEN(OuterShadowBlurTo, 0x10000000, B->OuterShadowBlur, VESSA_D(OuterShadowBlur))
VESSA_RECT_BLOCK_FLOAT_TWEEN(OuterShadowAngleTo, 0x20000000, B->OuterShadowAngle, VESSA_DV(OuterShadowAngle))
VESSA_RECT_BLOCK_FLOAT_TWEEN(OuterShadowDistanceTo, 0x40000000, B->OuterShadowDistance, VESSA_DV(OuterShadowDistance))

UVessaTweener* UVessaRectBlock::CornerRadiusTo(FVector4 endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Written out by hand because it is the only four-component tween. Its key 0x4 is not used by
	// the table above, and the redraw matches the one in the CornerRadius setter.
	UVessaRectBlock* B = this;
	UVessaTweener* T = UVessaTweenBPLibrary::Vector4To(this,
		FVessaTweenVector4GetterFunction::CreateWeakLambda(this, [B]() { return FVector4(B->CornerRadius.X, B->CornerRadius.Y, B->CornerRadius.Z, B->CornerRadius.W); }),
		FVessaTweenVector4SetterFunction::CreateWeakLambda(this, [B](const FVector4& V) {
			B->CornerRadius = FVector4f(float(V.X), float(V.Y), float(V.Z), float(V.W));
			B->Invalidate(EInvalidation::Redraw);
		}),
		endValue, duration);
	return Configure(this, T, 0x4, delay, ease);
}

#undef VESSA_D
#undef VESSA_DV
#undef VESSA_ALPHA
#undef VESSA_RECT_BLOCK_FLOAT_TWEEN
#undef VESSA_RECT_BLOCK_COLOR_TWEEN
#undef VESSA_RECT_BLOCK_VECTOR2_TWEEN
