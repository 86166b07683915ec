/*
 * Draws a rounded rectangle from a small quad and a large row of numbers. Setters store a value
 * and invalidate as little as it needs; the next geometry update then refreshes the quad, the
 * gradient paint rows and the data row, and the vertices name that row by index. Lengths are
 * stored with a unit mode and converted to local units against the widget's size. Data row, paint
 * rows and sprite registration are held in objects outside the block, so each has to be given back
 * when the block goes. The stamps of the last build let an unchanged block skip building.
 */
#pragma once
// The rounded-rectangle block: one quad per widget, grown for the outer shadow and the reach of
// the layer effects, and one row of shader data that the pixel shader reads the whole shape
// from (corners, body fill, border, shadows, pie fill, gradients, effect entries).
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Assets/VessaUISpriteRenderInterface.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Layout/Margin.h"
#include "Library/VessaGradient.h"
#include "Materials/MaterialInterface.h"
#include "Shapes/VessaLayerEffects.h"
#include "Shapes/VessaShapeBlendSet.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "VessaTweenTypes.h"

// Pointers to these types are all the header needs, so declarations do and their headers stay out
// of every includer.
class UTexture;
class UVessaTweener;
class UVessaUIManagerWorldSubsystem;

// Value means local units, Percentage a fraction of the box and not a number up to 100: the
// default centres of 0.5, 0.5 are the middle. A number keeps its digits but not its meaning across
// modes, so field and mode belong together.
UENUM(EVessaRectBlockUnitMode, uint8, VessaGUI, Value = 0, Percentage = 1)
UENUM(EVessaRectBlockTextureMode, uint8, VessaGUI, Texture = 0, Sprite = 1)
UENUM(EVessaRectBlockTextureScaleMode, uint8, VessaGUI, Stretch = 0, FitIn = 1, Envelop = 2)
UENUM(EVessaRectBlockTextureDrawMode, uint8, VessaGUI, Image = 0, Box = 1, Border = 2)

// The data asset naming the material of the blocks that use it; in a world its rows live in the
// UI manager's copy, outside one the asset itself holds them.
class UVessaRectBlockData : public UVessaUIDataAsTexture
{
	// Block and asset are linked by RectBlockData, but the rows a block writes to are those of
	// DataRows, which in a world is another object.
	UCLASS_BODY(UVessaRectBlockData, UVessaUIDataAsTexture, VessaGUI)

public:
	// The project's default data ("DefaultRectBlockData" of the settings), loaded; none when it
	// is unset, missing or of another class.
	static UVessaRectBlockData* LoadProjectDefault();

	// May be unset; the flag below then records that the settings were already asked, so a missing
	// default is not searched for again by each block.
	UPROPERTY(DefaultMaterial, CPF_Edit)
	TObjectPtr<UMaterialInterface> DefaultMaterial;
	// The settings' default material was looked for (found or not).
	bool bDefaultMaterialLookedUp = false;
};

// Declares the reflected getter and setter of one block property.
#define VESSA_RECT_BLOCK_ACCESSORS(Type, Name, Field) \
	UFUNCTION(Get##Name, FUNC_BlueprintCallable) \
	Type Get##Name() const { return Field; } \
	UFUNCTION(Set##Name, FUNC_BlueprintCallable, "value") \
	void Set##Name(Type value);

// Declares a reflected animating function.
#define VESSA_RECT_BLOCK_TWEEN(Type, Name) \
	UFUNCTION(Name, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "ease=OutCubic") \
	UVessaTweener* Name(Type endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);

// The sprite interface is implemented because the body may show an atlas sprite, whose texture can
// change underneath the block; registration with the sprite is what brings that notice in.
class UVessaRectBlock : public UVessaVisualBatchMesh, public IVessaUISpriteRenderInterface
{
	UCLASS_BODY(UVessaRectBlock, UVessaVisualBatchMesh, VessaGUI)
	IMPLEMENTS_INTERFACE(IVessaUISpriteRenderInterface)

public:
	// The row layout the shaders read.
	static constexpr int32 RowSizeInBytes = 2876;
	// At 2876 bytes a row, 32 rows take 92,032 bytes.
	static constexpr int32 InitialRowCount = 32;
	// The header takes 12 x 16 = 192 bytes and the effect entries follow it. With the resolved
	// record's limit of 70 rows the two come to (12 + 70) x 16 = 1312 bytes, inside
	// RowSizeInBytes. Raising either number must keep that sum within the row, and moving a header
	// texel means changing the shaders too.
	static constexpr int32 HeaderTexels = 12;
	static constexpr int32 PropertyRowKind = 4;

	UVessaRectBlock();

	// Getters and setters ---------------------------------------------------------------------
	VESSA_RECT_BLOCK_ACCESSORS(FVector4f, CornerRadius, CornerRadius)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, CornerRadiusUnitMode, CornerRadiusUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(bool, SoftEdge, bSoftEdge)
	VESSA_RECT_BLOCK_ACCESSORS(bool, EnableBody, bEnableBody)
	VESSA_RECT_BLOCK_ACCESSORS(FColor, BodyColor, BodyColor)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockTextureMode, BodyTextureMode, BodyTextureMode)
	VESSA_RECT_BLOCK_ACCESSORS(UTexture*, BodyTexture, BodyTexture.Get())
	VESSA_RECT_BLOCK_ACCESSORS(UVessaUISpriteData_BaseObject*, BodySpriteTexture, BodySpriteTexture.Get())
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockTextureScaleMode, BodyTextureScaleMode, BodyTextureScaleMode)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockTextureDrawMode, BodyTextureDrawMode, BodyTextureDrawMode)
	VESSA_RECT_BLOCK_ACCESSORS(FMargin, BodyTextureMargin, BodyTextureMargin)
	VESSA_RECT_BLOCK_ACCESSORS(bool, EnableBodyGradient, bEnableBodyGradient)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, BodyGradientCenterUnitMode, BodyGradientCenterUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, BodyGradientRadiusUnitMode, BodyGradientRadiusUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(bool, EnableBorder, bEnableBorder)
	VESSA_RECT_BLOCK_ACCESSORS(float, BorderWidth, BorderWidth)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, BorderWidthUnitMode, BorderWidthUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(FColor, BorderColor, BorderColor)
	VESSA_RECT_BLOCK_ACCESSORS(bool, EnableBorderGradient, bEnableBorderGradient)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, BorderGradientCenterUnitMode, BorderGradientCenterUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, BorderGradientRadiusUnitMode, BorderGradientRadiusUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(bool, EnableInnerShadow, bEnableInnerShadow)
	VESSA_RECT_BLOCK_ACCESSORS(FColor, InnerShadowColor, InnerShadowColor)
	VESSA_RECT_BLOCK_ACCESSORS(float, InnerShadowSize, InnerShadowSize)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, InnerShadowSizeUnitMode, InnerShadowSizeUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(float, InnerShadowBlur, InnerShadowBlur)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, InnerShadowBlurUnitMode, InnerShadowBlurUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(float, InnerShadowAngle, InnerShadowAngle)
	VESSA_RECT_BLOCK_ACCESSORS(float, InnerShadowDistance, InnerShadowDistance)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, InnerShadowDistanceUnitMode, InnerShadowDistanceUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(bool, EnableRadialFill, bEnableRadialFill)
	VESSA_RECT_BLOCK_ACCESSORS(FVector2f, RadialFillCenter, RadialFillCenter)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, RadialFillCenterUnitMode, RadialFillCenterUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(float, RadialFillRotation, RadialFillRotation)
	VESSA_RECT_BLOCK_ACCESSORS(float, RadialFillAngle, RadialFillAngle)
	VESSA_RECT_BLOCK_ACCESSORS(bool, EnableOuterShadow, bEnableOuterShadow)
	VESSA_RECT_BLOCK_ACCESSORS(FColor, OuterShadowColor, OuterShadowColor)
	VESSA_RECT_BLOCK_ACCESSORS(float, OuterShadowSize, OuterShadowSize)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, OuterShadowSizeUnitMode, OuterShadowSizeUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(float, OuterShadowBlur, OuterShadowBlur)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, OuterShadowBlurUnitMode, OuterShadowBlurUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(float, OuterShadowAngle, OuterShadowAngle)
	VESSA_RECT_BLOCK_ACCESSORS(float, OuterShadowDistance, OuterShadowDistance)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaRectBlockUnitMode, OuterShadowDistanceUnitMode, OuterShadowDistanceUnitMode)
	VESSA_RECT_BLOCK_ACCESSORS(EVessaShapeBlendOperation, ShapeBlendOperation, ShapeBlendOperation)
	VESSA_RECT_BLOCK_ACCESSORS(bool, RaycastSupportCornerRadius, bRaycastSupportCornerRadius)

	UFUNCTION(GetBodyGradient, FUNC_BlueprintCallable)
	FVessaGradient GetBodyGradient() const { return BodyGradient; }
	// A gradient with stops takes over from the two-colour fields in the getters below; one
	// without stops puts those fields back in charge.
	UFUNCTION(SetBodyGradient, FUNC_BlueprintCallable, "InGradient")
	void SetBodyGradient(const FVessaGradient& InGradient);
	UFUNCTION(GetBorderGradient, FUNC_BlueprintCallable)
	FVessaGradient GetBorderGradient() const { return BorderGradient; }
	UFUNCTION(SetBorderGradient, FUNC_BlueprintCallable, "InGradient")
	void SetBorderGradient(const FVessaGradient& InGradient);

	// The two-colour gradient fields read through the full gradient while it has stops.
	UFUNCTION(GetBodyGradientColor, FUNC_BlueprintCallable)
	FColor GetBodyGradientColor() const;
	UFUNCTION(SetBodyGradientColor, FUNC_BlueprintCallable, "value")
	void SetBodyGradientColor(FColor value);
	// Not one of the macro's getters, since it has to choose its source: the full gradient while
	// that has stops, else BodyGradientCenter.
	UFUNCTION(GetBodyGradientCenter, FUNC_BlueprintCallable)
	FVector2f GetBodyGradientCenter() const;
	UFUNCTION(SetBodyGradientCenter, FUNC_BlueprintCallable, "value")
	void SetBodyGradientCenter(FVector2f value);
	UFUNCTION(GetBodyGradientRadius, FUNC_BlueprintCallable)
	FVector2f GetBodyGradientRadius() const;
	UFUNCTION(SetBodyGradientRadius, FUNC_BlueprintCallable, "value")
	void SetBodyGradientRadius(FVector2f value);
	UFUNCTION(GetBodyGradientRotation, FUNC_BlueprintCallable)
	float GetBodyGradientRotation() const;
	UFUNCTION(SetBodyGradientRotation, FUNC_BlueprintCallable, "value")
	void SetBodyGradientRotation(float value);
	UFUNCTION(GetBorderGradientColor, FUNC_BlueprintCallable)
	FColor GetBorderGradientColor() const;
	UFUNCTION(SetBorderGradientColor, FUNC_BlueprintCallable, "value")
	void SetBorderGradientColor(FColor value);
	UFUNCTION(GetBorderGradientCenter, FUNC_BlueprintCallable)
	FVector2f GetBorderGradientCenter() const;
	UFUNCTION(SetBorderGradientCenter, FUNC_BlueprintCallable, "value")
	void SetBorderGradientCenter(FVector2f value);
	UFUNCTION(GetBorderGradientRadius, FUNC_BlueprintCallable)
	FVector2f GetBorderGradientRadius() const;
	UFUNCTION(SetBorderGradientRadius, FUNC_BlueprintCallable, "value")
	void SetBorderGradientRadius(FVector2f value);
	UFUNCTION(GetBorderGradientRotation, FUNC_BlueprintCallable)
	float GetBorderGradientRotation() const;
	UFUNCTION(SetBorderGradientRotation, FUNC_BlueprintCallable, "value")
	void SetBorderGradientRotation(float value);

	// Returned by value: changing the result leaves the block alone until it is handed to
	// SetBodyGradient.
	UFUNCTION(GetEffectiveBodyGradient, FUNC_BlueprintCallable)
	FVessaGradient GetEffectiveBodyGradient() const;
	UFUNCTION(GetEffectiveBorderGradient, FUNC_BlueprintCallable)
	FVessaGradient GetEffectiveBorderGradient() const;
	UFUNCTION(GetEffectsAsLayerStyle, FUNC_BlueprintCallable)
	FVessaLayerEffects GetEffectsAsLayerStyle() const;
	// The block's own fields describe one inner and one outer shadow, while the bundle has arrays
	// of them, so those fields cannot carry a second drop shadow.
	UFUNCTION(SetEffectsFromLayerStyle, FUNC_BlueprintCallable, "InStyle")
	void SetEffectsFromLayerStyle(const FVessaLayerEffects& InStyle);
	UFUNCTION(SetSizeFromBodyTexture, FUNC_BlueprintCallable)
	void SetSizeFromBodyTexture();

	UVessaRectBlockData* GetRectBlockData() const { return RectBlockData; }
	// The index from GetDataRowIndex counts rows in this object. Outside a world it can be the
	// asset itself; in a world it is the manager's copy, so do not look the row up in
	// GetRectBlockData.
	UVessaUIDataAsTexture* GetDataRows() const { return DataRows; }

	// Animating functions ----------------------------------------------------------------------
	VESSA_RECT_BLOCK_TWEEN(float, BodyAlphaTo)
	VESSA_RECT_BLOCK_TWEEN(FColor, BodyColorTo)
	VESSA_RECT_BLOCK_TWEEN(FVector4, CornerRadiusTo)
	VESSA_RECT_BLOCK_TWEEN(FColor, BodyGradientColorTo)
	VESSA_RECT_BLOCK_TWEEN(float, BodyGradientAlphaTo)
	VESSA_RECT_BLOCK_TWEEN(FVector2D, BodyGradientCenterTo)
	VESSA_RECT_BLOCK_TWEEN(FVector2D, BodyGradientRadiusTo)
	VESSA_RECT_BLOCK_TWEEN(float, BodyGradientRotationTo)
	VESSA_RECT_BLOCK_TWEEN(float, BorderWidthTo)
	VESSA_RECT_BLOCK_TWEEN(FColor, BorderColorTo)
	VESSA_RECT_BLOCK_TWEEN(float, BorderAlphaTo)
	VESSA_RECT_BLOCK_TWEEN(FColor, BorderGradientColorTo)
	VESSA_RECT_BLOCK_TWEEN(float, BorderGradientAlphaTo)
	VESSA_RECT_BLOCK_TWEEN(FVector2D, BorderGradientCenterTo)
	VESSA_RECT_BLOCK_TWEEN(FVector2D, BorderGradientRadiusTo)
	VESSA_RECT_BLOCK_TWEEN(float, BorderGradientRotationTo)
	VESSA_RECT_BLOCK_TWEEN(FColor, InnerShadowColorTo)
	VESSA_RECT_BLOCK_TWEEN(float, InnerShadowAlphaTo)
	VESSA_RECT_BLOCK_TWEEN(float, InnerShadowSizeTo)
	VESSA_RECT_BLOCK_TWEEN(float, InnerShadowBlurTo)
	VESSA_RECT_BLOCK_TWEEN(float, InnerShadowAngleTo)
	VESSA_RECT_BLOCK_TWEEN(float, InnerShadowDistanceTo)
	VESSA_RECT_BLOCK_TWEEN(FVector2D, RadialFillCenterTo)
	VESSA_RECT_BLOCK_TWEEN(float, RadialFillRotationTo)
	VESSA_RECT_BLOCK_TWEEN(float, RadialFillAngleTo)
	VESSA_RECT_BLOCK_TWEEN(FColor, OuterShadowColorTo)
	VESSA_RECT_BLOCK_TWEEN(float, OuterShadowAlphaTo)
	VESSA_RECT_BLOCK_TWEEN(float, OuterShadowSizeTo)
	VESSA_RECT_BLOCK_TWEEN(float, OuterShadowBlurTo)
	VESSA_RECT_BLOCK_TWEEN(float, OuterShadowAngleTo)
	VESSA_RECT_BLOCK_TWEEN(float, OuterShadowDistanceTo)

	// Native operations -----------------------------------------------------------------------
	// The pointer light's reveal of the border: a radial gradient over it while on.
	void SetBorderLight(bool bOn, FVector2f Center, float Radius, FColor LightColor);
	// Shape blend membership, kept by the group that blends this block with others.
	void SetSharedPaint(UObject* Group, bool bPainter, const TArray<FVector4f>* ShapeRows, const FVector4f* PaintRect);
	// Called by the layer style when its effects change.
	void RefreshLayerEffects();
	// The simple radial gradient of the two-colour fields (centre and radii in fractions).
	static FVessaGradient MakeSimpleGradient(FColor CenterColor, FColor BaseColor, FVector2f Center, FVector2f Radius, float Rotation);
	// Takes the opacity as a separate factor because a style fill has none; in the bundle it sits
	// on the overlay or stroke around the fill.
	static FVessaGradient GradientFromStyleFill(const FVessaStyleGradientFill& Fill, float OpacityFactor);
	// The opposite direction. Being static it cannot ask the widget for its proportions, so the
	// caller supplies them.
	static FVessaStyleGradientFill MakeStyleGradient(const FVessaGradient& Gradient, float Aspect);
	// The byte for an alpha in 0..1: rounded half up, clamped.
	static uint8 AlphaToByte(float Alpha);
	// Writes the header texels and the effect entries into Buffer ((12 + effect rows) x 16
	// bytes, zero-filled by the caller).
	void PackDataRow(uint8* Buffer, float Width, float Height, const FVessaResolvedLayerEffects* Effects) const;
	// Corner radii in local units, unclamped (stored radii without a widget or in Value mode).
	FVector4f GetCornerRadiusInLocalUnits() const;
	// The resolved effects the block draws itself in its row, or none.
	const FVessaResolvedLayerEffects* FindRenderedLayerEffects() const;
	// The block's texture-parameter binding: its rows under "VessaUI_RectBlockDataTexture".
	void FillMaterialTextureParameters(TMap<FName, UTexture*>& Parameters) const;

	// Test for -1 before using it: a block without a row is a normal state, not an error.
	int32 GetDataRowIndex() const { return DataRowIndex; }
	UObject* GetBlendGroup() const { return BlendGroup.Get(); }
	bool IsBlendPainter() const { return bBlendPainter; }
	// Starts at 1, so a new block has its row written even if no setter was ever called.
	uint8 GetRectDirtyFlags() const { return RectDirtyFlags; }
	bool IsRegisteredWithSprite() const { return (RenderObjectFlags & 1) != 0; }
	// An index into the UI manager's paint data, not into DataRows; -1 means the body has no
	// gradient row.
	int32 GetBodyPaintRow() const { return BodyPaintRow; }
	int32 GetBorderPaintRow() const { return BorderPaintRow; }
	float GetLayerEffectExtent() const { return LayerEffectExtent; }

	// Overrides ------------------------------------------------------------------------------
	UVessaUISpriteData_BaseObject* SpriteRenderGetSprite_Implementation() override { return BodySpriteTexture; }
	void ApplyAtlasTextureChange_Implementation() override;
	// Garbage collection destroys objects in no promised order, so the manager or the sprite may
	// be gone already. The weak owner pointer for the paint rows allows for that.
	void BeginDestroy() override;
	void OnWidgetStarted() override;
	void OnWidgetStopped() override;
	void OnAttached() override;
	void OnDetached() override;
	// The box alone would accept a point in the empty corner outside the curve;
	// bRaycastSupportCornerRadius decides whether the rounding counts, with IsRoundedCornerHit as
	// the test for it.
	bool RaycastRect(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End) override;
	bool GetClipShape(FVessaClipShape& OutShape) const override;
	void MarkAllDirty() override;
	void SetMaterialOverride(UMaterialInterface* Material) override;
	UTexture* GetTextureToCreateGeometry() override;
	UMaterialInterface* GetMaterialToCreateGeometry() override;
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged) override;
	// The same for every block, whatever its state, so it tells the kind of row and not which row.
	uint8 GetFontPropertyData() const override { return PropertyRowKind; }
	// Const, so it can only answer. Comparing with the kept build and settling the marks is left
	// to UpdateGeometry.
	bool NeedsGeometryUpdate() const override;
	// Keeps the last build while every stamp it was made from still reads the same: a block
	// marked dirty with nothing changed settles its marks without building anything again.
	void UpdateGeometry() override;

protected:
	// Listed from cheapest to dearest. A colour is read from the row and needs Redraw; the outer
	// shadow's size also moves the quad's edge and needs Vertices, or the old quad would cut the
	// shadow off. When adding a property, ask whether it can change the quad's reach.
	enum class EInvalidation : uint8
	{
		None,
		Redraw,	 // D: the row only
		Vertices, // DV: the row and the quad
		All,	 // A: everything
	};
	void Invalidate(EInvalidation Kind);
	// Common core for plain setters. Both arguments deduce the same T, so a TObjectPtr field and a
	// raw pointer do not match without naming T or converting the value first.
	template <typename T>
	void SetCompared(T& Field, const T& Value, EInvalidation Kind)
	{
		// Exact comparison, so repeating a value costs nothing, while a tween's smallest step
		// still counts. NaN equals nothing, so storing it again invalidates every time. Written as
		// a negated equality, it asks no more of T than operator==.
		if (!(Field == Value))
		{
			// Stored before invalidating, so whatever the invalidation sets off already reads the
			// new value.
			Field = Value;
			Invalidate(Kind);
		}
	}
	// The widget's size, 100 x 100 without a widget.
	FVector2f GetBoxSize() const;
	// A Percentage depends on the box, so the result goes stale when the widget is resized.
	// Convert at build time and store the original number, not the converted one.
	float ToLocalLength(float Value, EVessaRectBlockUnitMode Mode) const;
	// Kept apart from ToLocalLength so that blur can follow its own rule; do not swap one for the
	// other.
	float ToLocalBlur(float Value, EVessaRectBlockUnitMode Mode) const;
	FVector2f ToLocalPoint(FVector2f Value, EVessaRectBlockUnitMode Mode) const;
	// Polar to x and y. A distance of 0 gives no offset at any angle, which is why the inner
	// shadow's default angle of 45 shows nothing by itself. The outer shadow's default, 4 at 45
	// degrees, comes to about 2.83 units on each axis.
	static FVector2f ShadowOffset(float Angle, float Distance);
	// Body and border have the same set of gradient fields, and bBorder picks the set here and in
	// the helpers below. A change to one set needs its twin in the other.
	FVessaGradient MakeEffectiveGradient(bool bBorder) const;
	FVector2f GetGradientCenter(bool bBorder) const;
	FVector2f GetGradientRadius(bool bBorder) const;
	void SetGradientCenterValue(bool bBorder, FVector2f Value);
	void SetGradientRadiusValue(bool bBorder, FVector2f Value);
	void SetGradientColorValue(bool bBorder, FColor Value);
	void SetGradientRotationValue(bool bBorder, float Value);
	bool IsBodySpriteLive() const;
	void RegisterWithSprite();
	// Takes no argument, and the block remembers only a bit, not the sprite. It therefore has to
	// run while BodySpriteTexture still names the sprite that was registered with; after the field
	// is replaced the old one can no longer be reached.
	void UnregisterFromSprite();
	// PackDataRow is const and cannot assign paint rows, so BodyPaintRow and BorderPaintRow have
	// to be current before the data row is packed, or the row would name outdated gradients.
	void RefreshPaintRows(float Width, float Height);
	// Takes the size because the light's centre and radius are lengths, while the simple gradient
	// is expressed in fractions of the box.
	FVessaGradient MakeBorderLightGradient(float Width, float Height) const;
	// Row numbers mean something only to the manager that issued them, so they go back to
	// PaintRowOwner and not to whichever manager is current.
	void ReleasePaintRows();
	// PackDataRow expects a zero-filled buffer; bytes left from an earlier, longer set of effects
	// would otherwise remain in the row.
	void WriteDataRow(float Width, float Height);
	bool IsRoundedCornerHit(float X, float Y) const;

	// One radius per corner. As a Percentage, 0.1 is a tenth; read as Value the same number would
	// be a tenth of a unit and look square.
	UPROPERTY(CornerRadius, CPF_Edit)
	FVector4f CornerRadius = FVector4f(0.1f, 0.1f, 0.1f, 0.1f);
	UPROPERTY(CornerRadiusUnitMode, CPF_Edit)
	EVessaRectBlockUnitMode CornerRadiusUnitMode = EVessaRectBlockUnitMode::Percentage;
	UPROPERTY(bSoftEdge, CPF_Edit | CPF_AdvancedDisplay)
	bool bSoftEdge = true;
	UPROPERTY(bEnableBody, CPF_Edit)
	bool bEnableBody = true;
	UPROPERTY(BodyColor, CPF_Edit)
	FColor BodyColor = FColor(255, 255, 255, 255);
	// Tells whether BodyTexture or BodySpriteTexture is the body's picture. Both are strong
	// references, so the one not in use stays loaded until it is cleared.
	UPROPERTY(BodyTextureMode, CPF_Edit)
	EVessaRectBlockTextureMode BodyTextureMode = EVessaRectBlockTextureMode::Sprite;
	UPROPERTY(BodyTexture, CPF_Edit)
	TObjectPtr<UTexture> BodyTexture;
	UPROPERTY(BodySpriteTexture, CPF_Edit)
	TObjectPtr<UVessaUISpriteData_BaseObject> BodySpriteTexture;
	UPROPERTY(BodyTextureScaleMode, CPF_Edit)
	EVessaRectBlockTextureScaleMode BodyTextureScaleMode = EVessaRectBlockTextureScaleMode::Stretch;
	UPROPERTY(BodyTextureDrawMode, CPF_Edit)
	EVessaRectBlockTextureDrawMode BodyTextureDrawMode = EVessaRectBlockTextureDrawMode::Image;
	UPROPERTY(BodyTextureMargin, CPF_Edit)
	FMargin BodyTextureMargin;
	UPROPERTY(bEnableBodyGradient, CPF_Edit)
	bool bEnableBodyGradient = false;
	// Without stops it is no gradient of its own, and the two-colour fields below describe the
	// body's gradient instead.
	UPROPERTY(BodyGradient, CPF_Edit)
	FVessaGradient BodyGradient;
	// This field and its companions lack CPF_Edit: they are reflected and saved but not offered
	// for editing, where BodyGradient is the one shown.
	UPROPERTY(BodyGradientColor)
	FColor BodyGradientColor = FColor(0, 0, 0, 255);
	UPROPERTY(BodyGradientCenter)
	FVector2f BodyGradientCenter = FVector2f(0.5f, 0.5f);
	UPROPERTY(BodyGradientCenterUnitMode)
	EVessaRectBlockUnitMode BodyGradientCenterUnitMode = EVessaRectBlockUnitMode::Percentage;
	UPROPERTY(BodyGradientRadius)
	FVector2f BodyGradientRadius = FVector2f(0.5f, 0.5f);
	UPROPERTY(BodyGradientRadiusUnitMode)
	EVessaRectBlockUnitMode BodyGradientRadiusUnitMode = EVessaRectBlockUnitMode::Percentage;
	UPROPERTY(BodyGradientRotation)
	float BodyGradientRotation = 0.0f;
	UPROPERTY(bEnableBorder, CPF_Edit)
	bool bEnableBorder = false;
	// In units by default, unlike the corner radius, so the border keeps its thickness when the
	// widget grows while the corners scale.
	UPROPERTY(BorderWidth, CPF_Edit)
	float BorderWidth = 2.0f;
	UPROPERTY(BorderWidthUnitMode, CPF_Edit)
	EVessaRectBlockUnitMode BorderWidthUnitMode = EVessaRectBlockUnitMode::Value;
	UPROPERTY(BorderColor, CPF_Edit)
	FColor BorderColor = FColor(0, 0, 0, 255);
	UPROPERTY(bEnableBorderGradient, CPF_Edit)
	bool bEnableBorderGradient = false;
	UPROPERTY(BorderGradient, CPF_Edit)
	FVessaGradient BorderGradient;
	UPROPERTY(BorderGradientColor)
	FColor BorderGradientColor = FColor(0, 0, 0, 255);
	UPROPERTY(BorderGradientCenter)
	FVector2f BorderGradientCenter = FVector2f(0.5f, 0.5f);
	UPROPERTY(BorderGradientCenterUnitMode)
	EVessaRectBlockUnitMode BorderGradientCenterUnitMode = EVessaRectBlockUnitMode::Percentage;
	UPROPERTY(BorderGradientRadius)
	FVector2f BorderGradientRadius = FVector2f(0.5f, 0.5f);
	UPROPERTY(BorderGradientRadiusUnitMode)
	EVessaRectBlockUnitMode BorderGradientRadiusUnitMode = EVessaRectBlockUnitMode::Percentage;
	UPROPERTY(BorderGradientRotation)
	float BorderGradientRotation = 0.0f;
	UPROPERTY(bEnableInnerShadow, CPF_Edit)
	bool bEnableInnerShadow = false;
	UPROPERTY(InnerShadowColor, CPF_Edit)
	FColor InnerShadowColor = FColor(0, 0, 0, 255);
	UPROPERTY(InnerShadowSize, CPF_Edit)
	float InnerShadowSize = 0.0f;
	UPROPERTY(InnerShadowSizeUnitMode, CPF_Edit)
	EVessaRectBlockUnitMode InnerShadowSizeUnitMode = EVessaRectBlockUnitMode::Value;
	UPROPERTY(InnerShadowBlur, CPF_Edit)
	float InnerShadowBlur = 4.0f;
	UPROPERTY(InnerShadowBlurUnitMode, CPF_Edit)
	EVessaRectBlockUnitMode InnerShadowBlurUnitMode = EVessaRectBlockUnitMode::Value;
	UPROPERTY(InnerShadowAngle, CPF_Edit)
	float InnerShadowAngle = 45.0f;
	// Zero leaves the inner shadow even on all sides; the angle starts to matter once this is
	// raised.
	UPROPERTY(InnerShadowDistance, CPF_Edit)
	float InnerShadowDistance = 0.0f;
	UPROPERTY(InnerShadowDistanceUnitMode, CPF_Edit)
	EVessaRectBlockUnitMode InnerShadowDistanceUnitMode = EVessaRectBlockUnitMode::Value;
	UPROPERTY(bEnableRadialFill, CPF_Edit)
	bool bEnableRadialFill = false;
	UPROPERTY(RadialFillCenter, CPF_Edit)
	FVector2f RadialFillCenter = FVector2f(0.5f, 0.5f);
	UPROPERTY(RadialFillCenterUnitMode, CPF_Edit)
	EVessaRectBlockUnitMode RadialFillCenterUnitMode = EVessaRectBlockUnitMode::Percentage;
	UPROPERTY(RadialFillRotation, CPF_Edit)
	float RadialFillRotation = 0.0f;
	// In degrees: 270 of 360 keeps three quarters, so merely enabling the radial fill already
	// removes a quarter of the shape.
	UPROPERTY(RadialFillAngle, CPF_Edit)
	float RadialFillAngle = 270.0f;
	UPROPERTY(bEnableOuterShadow, CPF_Edit)
	bool bEnableOuterShadow = false;
	// Alpha 128 of 255 is about half strength, whereas the inner shadow starts opaque.
	UPROPERTY(OuterShadowColor, CPF_Edit)
	FColor OuterShadowColor = FColor(0, 0, 0, 128);
	UPROPERTY(OuterShadowSize, CPF_Edit)
	float OuterShadowSize = 0.0f;
	UPROPERTY(OuterShadowSizeUnitMode, CPF_Edit)
	EVessaRectBlockUnitMode OuterShadowSizeUnitMode = EVessaRectBlockUnitMode::Value;
	UPROPERTY(OuterShadowBlur, CPF_Edit)
	float OuterShadowBlur = 4.0f;
	UPROPERTY(OuterShadowBlurUnitMode, CPF_Edit)
	EVessaRectBlockUnitMode OuterShadowBlurUnitMode = EVessaRectBlockUnitMode::Value;
	UPROPERTY(OuterShadowAngle, CPF_Edit)
	float OuterShadowAngle = 45.0f;
	UPROPERTY(OuterShadowDistance, CPF_Edit)
	float OuterShadowDistance = 4.0f;
	UPROPERTY(OuterShadowDistanceUnitMode, CPF_Edit)
	EVessaRectBlockUnitMode OuterShadowDistanceUnitMode = EVessaRectBlockUnitMode::Value;
	// CPF_EditConst shows it in the editor without letting it be changed there.
	UPROPERTY(RectBlockData, CPF_Edit | CPF_EditConst)
	TObjectPtr<UVessaRectBlockData> RectBlockData;
	// Transient, because the rows are rebuilt at run time; a saved reference would point at a
	// table in which this block owns no row.
	UPROPERTY(DataRows, CPF_Transient)
	TObjectPtr<UVessaUIDataAsTexture> DataRows;
	UPROPERTY(ShapeBlendOperation)
	EVessaShapeBlendOperation ShapeBlendOperation = EVessaShapeBlendOperation::Union;
	UPROPERTY(bRaycastSupportCornerRadius)
	bool bRaycastSupportCornerRadius = true;

	// -1 whenever the block holds no row, so that no vertex names another block's row.
	int32 DataRowIndex = -1;
	// Bit 0: the shader row must be rewritten.
	uint8 RectDirtyFlags = 1;
	// How far the drawn effects reach past the box. The quad grows by it, so a change here
	// concerns the vertices and not just the row.
	float LayerEffectExtent = 0.0f;
	// Shape blend membership.
	TWeakObjectPtr<UObject> BlendGroup;
	// Held by value, while SetSharedPaint receives a pointer, so the group may change or free its
	// own array afterwards.
	TArray<FVector4f> BlendShapeRows;
	// Left, top, right, bottom offsets from the widget's centre.
	FVector4f BlendPaintRect = FVector4f(0.0f, 0.0f, 0.0f, 0.0f);
	// Needed beside the rectangle because all zeros is a possible rectangle, so no value of it can
	// stand for none.
	bool bBlendPaintRectValid = false;
	// -1 while there is no such row, as with the other row indices, since 0 is a valid row.
	int32 BlendRowIndex = -1;
	bool bBlendPainter = false;
	// The border reveal of the pointer light.
	bool bBorderLight = false;
	FVector2f BorderLightCenter = FVector2f(0.0f, 0.0f);
	// Just above zero, so a gradient made before any light was set does not have a zero radius.
	float BorderLightRadius = 0.001f;
	// Fully transparent until a light supplies its colour.
	FColor BorderLightColor = FColor(0, 0, 0, 0);
	// Gradient rows in the UI manager's paint data and what they were made from.
	int32 BodyPaintRow = -1;
	// Separate from the body's row, so either gradient can come and go without touching the other.
	int32 BorderPaintRow = -1;
	// Comparing with the gradient a row was made from shows whether the row is still good. It has
	// to be updated together with the row, or a later change back would be taken for no change.
	FVessaGradient LastBodyGradient;
	FVessaGradient LastBorderGradient;
	TWeakObjectPtr<UVessaUIManagerWorldSubsystem> PaintRowOwner;
	// Bit 0: registered with the body sprite.
	uint8 RenderObjectFlags = 0;
	// RectBlockData is the project's default asset (looked up once, on attach).
	bool bProjectDefaultData = false;
	// What the last complete build was made from (stamps, epochs, rows and the objects it
	// resolved), compared before building again; the build code decides what each slot holds.
	static constexpr int32 KeptBuildKeyCount = 16;
	// Everything a build reads must be covered by some slot; an input left out would let
	// UpdateGeometry keep an outdated build when only that input changes.
	uint64 KeptBuildKeys[KeptBuildKeyCount] = {};
	// Says whether the keys describe a build at all. Zero can be a genuine key, so the zeroed
	// array alone could pass for a match before the first build.
	bool bKeptBuildValid = false;
};

#undef VESSA_RECT_BLOCK_ACCESSORS
#undef VESSA_RECT_BLOCK_TWEEN
