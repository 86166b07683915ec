/*
 * Draws a texture on a widget. Setters ignore unchanged values and mark only the geometry or
 * material that the new value affects; the update pass then builds the mesh from the stored
 * fields. The sprite info links the two: it is derived from the texture size and UV rect, or from
 * the widget size when the texture is tiled. Reads of the texture first test that it is live and
 * otherwise give a fallback.
 */
#include "Visuals/VessaTexture.h"
#include "Core/VessaWidget.h"
#include "Engine/Texture2D.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "Library/VessaUIUtils.h"
#include "VessaImageVisualGeometry.h"

namespace
{
// A non-null pointer may still name an object the garbage collector has found unreachable, so that
// is tested as well.
bool IsLiveTexture(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }
}

// Texture base --------------------------------------------------------------------------------

bool UVessaTextureBase::IsTextureLive() const { return IsLiveTexture(Texture); }

void UVessaTextureBase::SetTexture(UTexture* Value)
{
	// Replaced before the comparison, so setting null twice marks the texture dirty only once.
	if (!Value)
	{
		Value = FVessaUIUtils::GetDefaultWhiteTexture();
	}
	if (Texture == Value)
	{
		return;
	}
	Texture = Value;
	MarkTextureDirty();
}

void UVessaTextureBase::SetOverrideMaterial(UMaterialInterface* Value)
{
	if (OverrideMaterial != Value)
	{
		OverrideMaterial = Value;
		MarkMaterialDirty();
	}
}

void UVessaTextureBase::SetSizeFromTexture()
{
	UVessaWidget* Widget = GetWidget();
	if (!IsTextureLive() || !Widget)
	{
		return;
	}
	Widget->SetWidth(Texture->GetSurfaceWidth());
	Widget->SetHeight(Texture->GetSurfaceHeight());
}

float UVessaTextureBase::GetPreferredWidth() const
{
	// A dead texture or one without width gives -1, not 0.
	return IsTextureLive() && Texture->GetSurfaceWidth() > 0.0f ? Texture->GetSurfaceWidth() : -1.0f;
}

float UVessaTextureBase::GetPreferredHeight() const
{
	return IsTextureLive() && Texture->GetSurfaceHeight() > 0.0f ? Texture->GetSurfaceHeight() : -1.0f;
}

bool UVessaTextureBase::GetPixelAtUV(const FVector2D& UV, FColor& OutColor)
{
	return IsTextureLive() && ReadTexturePixel(Texture, UV, OutColor);
}

UTexture* UVessaTextureBase::GetTextureToCreateGeometry()
{
	return IsTextureLive() ? Texture.Get() : FVessaUIUtils::GetDefaultWhiteTexture();
}

// Texture -------------------------------------------------------------------------------------

void UVessaTexture::SetTexture(UTexture* Value)
{
	// The base setter may swap null for the white texture or return early, so the change is judged
	// by the member and not by Value.
	UTexture* Before = Texture;
	Super::SetTexture(Value);
	if (Texture != Before)
	{
		RefreshSpriteInfo();
	}
}

void UVessaTexture::SetDrawType(EVessaUISpriteDrawType Value)
{
	if (DrawType != Value)
	{
		DrawType = Value;
		MarkVerticesDirty(true, true, true, true);
	}
}

void UVessaTexture::SetPixelsPerUnitMultiplier(float Value)
{
	if (VessaImageVisuals::SameFloat(PixelsPerUnitMultiplier, Value))
	{
		return;
	}
	PixelsPerUnitMultiplier = Value;
	// Other draw types just store the value. SetDrawType marks everything dirty, so a later switch
	// to a sliced type picks it up.
	if (DrawType == EVessaUISpriteDrawType::Sliced || DrawType == EVessaUISpriteDrawType::SlicedFrame)
	{
		MarkVertexPositionDirty();
	}
}

void UVessaTexture::SetSpriteInfo(const FVessaUISpriteInfo& Value)
{
	// The UV fields are left out of the comparison because RefreshSpriteInfo derives them.
	if (SpriteInfo.Width == Value.Width && SpriteInfo.Height == Value.Height && SpriteInfo.Border == Value.Border && SpriteInfo.Padding == Value.Padding)
	{
		return;
	}
	SpriteInfo = Value;
	MarkVertexUVDirty();
	// With a live texture this replaces the given width and height with the texture's own, so the
	// border and padding are what the caller really sets.
	RefreshSpriteInfo();
}

void UVessaTexture::SetUVRect(const FVector4f& Value)
{
	if (UVRect == Value)
	{
		return;
	}
	UVRect = Value;
	MarkVertexUVDirty();
	RefreshSpriteInfo();
}

void UVessaTexture::SetFillMethod(EVessaUISpriteFillMethod Value)
{
	if (FillMethod == Value)
	{
		return;
	}
	FillMethod = Value;
	// The method is stored for any draw type but shapes the mesh only when filled, so other types
	// skip the rebuild.
	if (DrawType == EVessaUISpriteDrawType::Filled)
	{
		MarkVerticesDirty(true, true, true, true);
	}
}

void UVessaTexture::SetFillOrigin(uint8 Value)
{
	if (FillOrigin == Value)
	{
		return;
	}
	FillOrigin = Value;
	VessaImageVisuals::MarkFillOriginChanged(*this, DrawType, FillMethod);
}

void UVessaTexture::SetFillDirectionFlip(bool Value)
{
	if (FillDirectionFlip == Value)
	{
		return;
	}
	FillDirectionFlip = Value;
	VessaImageVisuals::MarkFillShapeChanged(*this, DrawType);
}

void UVessaTexture::SetFillAmount(float Value)
{
	if (VessaImageVisuals::SameFloat(FillAmount, Value))
	{
		return;
	}
	FillAmount = Value;
	VessaImageVisuals::MarkFillShapeChanged(*this, DrawType);
}

void UVessaTexture::RefreshSpriteInfo()
{
	if (!IsTextureLive())
	{
		return;
	}
	const int32 TW = static_cast<int32>(Texture->GetSurfaceWidth());
	const int32 TH = static_cast<int32>(Texture->GetSurfaceHeight());
	SpriteInfo.Width = static_cast<uint16>(TW);
	SpriteInfo.Height = static_cast<uint16>(TH);
	// Tiled UVs come from the widget size in OnSizeChanged; writing the UV rect here would undo
	// the repeat.
	if (DrawType == EVessaUISpriteDrawType::Tiled)
	{
		return;
	}
	// The rect holds an origin in X and Y and a size in Z and W: (0.25, 0, 0.5, 1) covers U from
	// 0.25 to 0.75.
	SpriteInfo.MinUV = FVector2f(UVRect.X, UVRect.Y);
	SpriteInfo.MaxUV = FVector2f(UVRect.X + UVRect.Z, UVRect.Y + UVRect.W);
	// The border is in texels of the whole texture; a texture without texels has none to give.
	if (TW > 0 && TH > 0)
	{
		SpriteInfo.ApplyBorderUV(1.0f / float(TW), 1.0f / float(TH));
	}
	else
	{
		SpriteInfo.BorderMinUV = SpriteInfo.MinUV;
		SpriteInfo.BorderMaxUV = SpriteInfo.MaxUV;
	}
}

void UVessaTexture::OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
{
	Super::OnSizeChanged(bPivotChanged, bWidthChanged, bHeightChanged);
	UVessaWidget* Widget = GetWidget();
	// Only tiled UVs depend on the widget size, and a change of pivot alone leaves them as they
	// are.
	if (!Widget || !IsTextureLive() || DrawType != EVessaUISpriteDrawType::Tiled || !(bWidthChanged || bHeightChanged))
	{
		return;
	}
	const int32 TW = static_cast<int32>(Texture->GetSurfaceWidth());
	const int32 TH = static_cast<int32>(Texture->GetSurfaceHeight());
	// Guards the reciprocals below. A widget 256 wide over a texture of 64 texels spans 256 / 64 =
	// 4 repeats.
	if (TW <= 0 || TH <= 0)
	{
		return;
	}
	// Texture coordinates beyond 1 repeat the texture over the widget.
	SpriteInfo.ApplyUV(0, 0, static_cast<int32>(Widget->GetWidth()), static_cast<int32>(Widget->GetHeight()), 1.0f / float(TW), 1.0f / float(TH));
	MarkVertexUVDirty();
}

void UVessaTexture::OnUpdateGeometry(FVessaUIGeometry& G, bool bTriangles, bool bPositions, bool bUVs, bool bColors)
{
	// Tiled is built as a plain quad, since the repeat is already in the sprite info's UVs.
	const EVessaUISpriteDrawType Kind = DrawType == EVessaUISpriteDrawType::Tiled ? EVessaUISpriteDrawType::Normal : DrawType;
	const VessaImageVisuals::FFill Fill{FillMethod, FillOrigin, FillDirectionFlip, FillAmount};
	VessaImageVisuals::Build(*this, G, Kind, SpriteInfo, PixelsPerUnitMultiplier, Fill, bTriangles, bPositions, bUVs, bColors);
}
