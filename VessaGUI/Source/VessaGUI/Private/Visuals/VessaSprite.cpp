/*
 * Shows a sprite on a widget. The base class holds the sprite, registers the visual with it and
 * tracks its native size; the derived class adds draw types, fills and tiling. Setters store a
 * value and mark what is out of date, and OnUpdateGeometry builds from the stored values later.
 * The tile counts are a cache filled by RefreshTiling, so a change of draw type, sprite or widget
 * size has to pass through it before tiles are drawn.
 */
#include "Visuals/VessaSprite.h"
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaWidget.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "VessaImageVisualGeometry.h"

#include <cmath>

namespace
{
// Stricter than a null check: an object marked for destruction, or one garbage collection has
// found unreachable, counts as no sprite.
bool IsLiveSprite(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }

// Sizes with padding as the sprite's pixel rectangle holds them: truncated to 16 bits.
uint16 PaddedSize(float Size, float Before, float After) { return static_cast<uint16>(static_cast<int32>(Size + Before + After)); }
}

// Sprite base ---------------------------------------------------------------------------------

UVessaSpriteBase::UVessaSpriteBase()
{
	// The class default object is constructed early in startup, so only instances ask for the
	// default sprite.
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		Sprite = UVessaUISpriteData::GetDefaultWhiteSolid();
	}
}

bool UVessaSpriteBase::IsSpriteLive() const { return IsLiveSprite(Sprite); }

void UVessaSpriteBase::EnsureSprite()
{
	if (!IsSpriteLive())
	{
		Sprite = UVessaUISpriteData::GetDefaultWhiteSolid();
	}
}

void UVessaSpriteBase::RefreshNativeSize()
{
	// Minus one means that an axis has no native size. It is set before the early return so that a
	// dead sprite does not leave its old size behind.
	NativeWidth = NativeHeight = -1.0f;
	if (!IsSpriteLive())
	{
		return;
	}
	const FVessaUISpriteInfo& Info = Sprite->GetSpriteInfo();
	// A width of 64 with padding of 1.5 and 2.25 sums to 67.75 and is held as 67; a total of 0
	// leaves the axis at -1.
	const uint16 W = PaddedSize(float(Info.Width), Info.Padding.Left, Info.Padding.Right);
	const uint16 H = PaddedSize(float(Info.Height), Info.Padding.Top, Info.Padding.Bottom);
	NativeWidth = W > 0 ? float(W) : -1.0f;
	NativeHeight = H > 0 ? float(H) : -1.0f;
}

void UVessaSpriteBase::RegisterWithSprite()
{
	if (IsSpriteLive())
	{
		Sprite->AddRenderSprite(this);
		bRegisteredWithSprite = true;
	}
}

void UVessaSpriteBase::UnregisterFromSprite()
{
	if (bRegisteredWithSprite && IsSpriteLive())
	{
		Sprite->RemoveRenderSprite(this);
	}
	// Cleared even when the sprite has died, so that a later start can register again.
	bRegisteredWithSprite = false;
}

void UVessaSpriteBase::SetSprite(UVessaUISpriteData_BaseObject* Value, bool bSetSize)
{
	// A null or dying value selects the white default instead of clearing the sprite, and the
	// comparison below then works on the value that would really be stored.
	if (!IsLiveSprite(Value))
	{
		Value = UVessaUISpriteData::GetDefaultWhiteSolid();
	}
	if (Value == Sprite)
	{
		return;
	}
	// When both sprites sit on the same atlas the bound texture stays right, so the texture mark
	// is skipped.
	const bool bSameAtlas = IsSpriteLive() && IsLiveSprite(Value) && Sprite->GetAtlasTexture() == Value->GetAtlasTexture();
	if (!bSameAtlas)
	{
		UnregisterFromSprite();
		Sprite = Value;
		RegisterWithSprite();
		MarkTextureDirty();
	}
	Sprite = Value;
	RefreshNativeSize();
	MarkVertexUVDirty();
	// Must follow the assignment, because UVessaSprite recounts its tiles here from the new
	// sprite's size.
	OnSpriteChanged();
	if (bSetSize && IsSpriteLive())
	{
		SetSizeFromSpriteData();
	}
}

void UVessaSpriteBase::SetOverrideMaterial(UMaterialInterface* Value)
{
	if (OverrideMaterial != Value)
	{
		OverrideMaterial = Value;
		MarkMaterialDirty();
	}
}

void UVessaSpriteBase::SetSizeFromSpriteData()
{
	if (!IsSpriteLive())
	{
		return;
	}
	// Runs before the widget check, so the native size is current even when there is no widget to
	// resize.
	RefreshNativeSize();
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	const FVessaUISpriteInfo& Info = Sprite->GetSpriteInfo();
	// Unlike NativeWidth, a sprite without pixels or padding gives 0 here and not -1.
	Widget->SetWidth(float(PaddedSize(float(Info.Width), Info.Padding.Left, Info.Padding.Right)));
	Widget->SetHeight(float(PaddedSize(float(Info.Height), Info.Padding.Top, Info.Padding.Bottom)));
}

void UVessaSpriteBase::ApplyAtlasTextureChange_Implementation()
{
	Geometry->Texture = IsSpriteLive() ? Sprite->GetAtlasTexture() : nullptr;
	RefreshNativeSize();
	// A rebuilt atlas moves its sprites as well: the texture alone would show the wrong texels.
	MarkVertexUVDirty();
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(true);
	}
}

void UVessaSpriteBase::BeginDestroy()
{
	Super::BeginDestroy();
	// The sprite was given a pointer to this visual when it registered, so the entry has to go
	// before the object does.
	UnregisterFromSprite();
}

void UVessaSpriteBase::OnWidgetStarted()
{
	Super::OnWidgetStarted();
	if (!bRegisteredWithSprite)
	{
		RegisterWithSprite();
	}
}

void UVessaSpriteBase::OnWidgetStopped()
{
	Super::OnWidgetStopped();
	UnregisterFromSprite();
}

bool UVessaSpriteBase::GetPixelAtUV(const FVector2D& UV, FColor& OutColor)
{
	// Without a live sprite the answer is false and OutColor is left untouched.
	return IsSpriteLive() && Sprite->ReadPixel(UV, OutColor);
}

UTexture* UVessaSpriteBase::GetTextureToCreateGeometry()
{
	EnsureSprite();
	return IsSpriteLive() ? Sprite->GetAtlasTexture() : nullptr;
}

void UVessaSpriteBase::OnBeforeCreateOrUpdateGeometry()
{
	// A visual that has not registered yet, or whose sprite was dead at the time, does so here.
	// EnsureSprite comes first because RegisterWithSprite does nothing for a dead sprite.
	if (!bRegisteredWithSprite)
	{
		EnsureSprite();
		RegisterWithSprite();
	}
	RefreshNativeSize();
}

// Sprite --------------------------------------------------------------------------------------

void UVessaSprite::SetDrawType(EVessaUISpriteDrawType Value)
{
	if (DrawType == Value)
	{
		return;
	}
	DrawType = Value;
	MarkVerticesDirty(true, true, true, true);
	// The cached counts may belong to an older size or sprite, since they are not kept up while
	// another draw type is active.
	if (DrawType == EVessaUISpriteDrawType::Tiled)
	{
		RefreshTiling(true, true);
	}
}

void UVessaSprite::SetPixelsPerUnitMultiplier(float Value)
{
	// SameFloat finds a NaN equal to anything, so a NaN is dropped here and in SetFillAmount.
	if (VessaImageVisuals::SameFloat(PixelsPerUnitMultiplier, Value))
	{
		return;
	}
	PixelsPerUnitMultiplier = Value;
	// Build hands the multiplier to the sliced builder alone, so for other draw types storing it
	// is enough.
	if (DrawType == EVessaUISpriteDrawType::Sliced || DrawType == EVessaUISpriteDrawType::SlicedFrame)
	{
		MarkVertexPositionDirty();
	}
}

void UVessaSprite::SetFillMethod(EVessaUISpriteFillMethod Value)
{
	if (FillMethod == Value)
	{
		return;
	}
	FillMethod = Value;
	if (DrawType == EVessaUISpriteDrawType::Filled)
	{
		MarkVerticesDirty(true, true, true, true);
	}
}

void UVessaSprite::SetFillOrigin(uint8 Value)
{
	if (FillOrigin == Value)
	{
		return;
	}
	FillOrigin = Value;
	VessaImageVisuals::MarkFillOriginChanged(*this, DrawType, FillMethod);
}

void UVessaSprite::SetFillDirectionFlip(bool Value)
{
	if (FillDirectionFlip == Value)
	{
		return;
	}
	FillDirectionFlip = Value;
	VessaImageVisuals::MarkFillShapeChanged(*this, DrawType);
}

void UVessaSprite::SetFillAmount(float Value)
{
	if (VessaImageVisuals::SameFloat(FillAmount, Value))
	{
		return;
	}
	FillAmount = Value;
	VessaImageVisuals::MarkFillShapeChanged(*this, DrawType);
}

void UVessaSprite::RefreshTiling(bool bColumns, bool bRows)
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget || !IsSpriteLive())
	{
		return;
	}
	// An individual sprite tiles by repeating its texture over one quad. It needs no tile counts,
	// only new positions and texture coordinates.
	if (Sprite->IsIndividual())
	{
		MarkVerticesDirty(false, true, true, false);
		return;
	}
	const FVessaUISpriteInfo& Info = Sprite->GetSpriteInfo();
	// A sprite without pixels along an axis gets no tiles along it, as an empty widget does.
	auto Refresh = [this](float Length, float TileLength, int32& Count, float& Last) {
		int32 NewCount = 0;
		float NewLast = 0.0f;
		FVessaUIImageGeometry::ComputeTiling(Length, TileLength, NewCount, NewLast);
		// Only the step from some tiles to none marks anything; further calls for an empty axis do
		// no work.
		if (NewCount == 0)
		{
			if (Count != 0)
			{
				Count = 0;
				Last = 0.0f;
				MarkVerticesDirty(true, true, true, false);
			}
			return;
		}
		// Another count means another number of tiles, so triangles are marked too. A new
		// remainder only reshapes the last tile, and the triangles can stay.
		if (NewCount != Count)
		{
			Count = NewCount;
			MarkVerticesDirty(true, true, true, false);
		}
		if (!VessaImageVisuals::SameFloat(NewLast, Last))
		{
			Last = NewLast;
			MarkVerticesDirty(false, true, true, false);
		}
	};
	if (bColumns)
	{
		Refresh(Widget->GetWidth(), float(Info.Width), TileColumns, LastTileWidth);
	}
	if (bRows)
	{
		Refresh(Widget->GetHeight(), float(Info.Height), TileRows, LastTileHeight);
	}
}

void UVessaSprite::OnWidgetStarted()
{
	Super::OnWidgetStarted();
	// A draw type that came in with the object (a copy, a loaded tree) was never counted.
	if (DrawType == EVessaUISpriteDrawType::Tiled)
	{
		RefreshTiling(true, true);
	}
}

void UVessaSprite::OnSpriteChanged()
{
	// Another sprite has another tile size.
	if (DrawType == EVessaUISpriteDrawType::Tiled)
	{
		RefreshTiling(true, true);
	}
}

void UVessaSprite::OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
{
	Super::OnSizeChanged(bPivotChanged, bWidthChanged, bHeightChanged);
	// A change of width alone recounts the columns, a change of height alone the rows.
	if (DrawType == EVessaUISpriteDrawType::Tiled && IsSpriteLive() && (bWidthChanged || bHeightChanged))
	{
		RefreshTiling(bWidthChanged, bHeightChanged);
	}
}

void UVessaSprite::OnUpdateGeometry(FVessaUIGeometry& G, bool bTriangles, bool bPositions, bool bUVs, bool bColors)
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget || !IsSpriteLive())
	{
		return;
	}
	const FVessaUISpriteInfo& Info = Sprite->GetSpriteInfo();
	// Tiled is kept away from Build, which produces nothing for it.
	if (DrawType != EVessaUISpriteDrawType::Tiled)
	{
		const VessaImageVisuals::FFill Fill{FillMethod, FillOrigin, FillDirectionFlip, FillAmount};
		VessaImageVisuals::Build(*this, G, DrawType, Info, PixelsPerUnitMultiplier, Fill, bTriangles, bPositions, bUVs, bColors);
		return;
	}
	const FVector2f Pivot(float(Widget->GetPivot().X), float(Widget->GetPivot().Y));
	if (Sprite->IsIndividual())
	{
		// Guards the divisions below, which use the sprite's width and height.
		if (Info.Width == 0 || Info.Height == 0)
		{
			return;
		}
		// The sprite has its texture to itself, so texture coordinates beyond 1 repeat it.
		const int32 W = static_cast<int32>(Widget->GetWidth());
		const int32 H = static_cast<int32>(Widget->GetHeight());
		FVessaUISpriteInfo Repeat;
		Repeat.Width = static_cast<uint16>(W);
		Repeat.Height = static_cast<uint16>(H);
		Repeat.MinUV = FVector2f(0.0f, 0.0f);
		// A widget of 250 by 100 over a sprite of 100 by 50 gets a maximum of 2.5 by 2: two and a
		// half repeats across and two down.
		Repeat.MaxUV = FVector2f(float(W) / float(Info.Width), float(H) / float(Info.Height));
		FVessaUIImageGeometry::BuildSimpleQuad(G, Widget->GetWidth(), Widget->GetHeight(), Pivot, Repeat, Widget->GetRenderCanvas(), this,
			GetFinalColor(), bTriangles, bPositions, bUVs, bColors);
		return;
	}
	// Draws with the counts of the last RefreshTiling; nothing is recounted during the build.
	FVessaUIImageGeometry::BuildTiled(G, Info, Widget->GetRenderCanvas(), this, Widget->GetWidth(), Widget->GetHeight(), Pivot, TileColumns, TileRows,
		LastTileWidth, LastTileHeight, GetFinalColor(), bTriangles, bPositions, bUVs, bColors);
}
