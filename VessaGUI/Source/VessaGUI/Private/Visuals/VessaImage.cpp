/*
 * Draws a brush, whose resource may be a texture, a material, an engine atlas sprite or a Vessa
 * sprite, as the geometry of a visual. The setters replace the brush and mark only what has to be
 * refilled; the texture, material and geometry callbacks later read the brush to produce the
 * result. While a Vessa sprite is in use the image is registered with it, so that registration has
 * to end before the resource is replaced. NativeSize caches the sprite's size for layout and must
 * be refreshed whenever the resource changes.
 */
#include "Visuals/VessaImage.h"
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/Texture.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "Library/VessaUIUtils.h"
#include "Slate/SlateTextureAtlasInterface.h"
#include "VessaImageVisualGeometry.h"

#include <cmath>

namespace
{
// During garbage collection an object can be unreachable yet still have a valid address; such a
// resource is treated as absent.
bool IsLiveImage(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }

// Negative sizes become 0 and fractions are dropped: 12.9 gives 12.
uint16 Truncate16(float V) { return uint16(int32(FMath::Max(V, 0.0f))); }

// Products of 8-bit channels truncate.
FColor Multiply(FColor A, FColor B)
{
	// 255 leaves the other channel unchanged, and 128 with 128 gives 16384 / 255 = 64.
	return FColor(uint8(A.R * B.R / 255), uint8(A.G * B.G / 255), uint8(A.B * B.B / 255), uint8(A.A * B.A / 255));
}
}

UVessaImage::UVessaImage()
{
	// The brush already starts on the white sprite (outside class default objects).
	Brush.DrawAs = EVessaUIImageBrushDrawType::Image;
}

UVessaUISpriteData_BaseObject* UVessaImage::GetSpriteResource() const
{
	UVessaUISpriteData_BaseObject* Sprite = Cast<UVessaUISpriteData_BaseObject>(Brush.ResourceObject.Get());
	return IsLiveImage(Sprite) ? Sprite : nullptr;
}

// The size includes the sprite's padding: a width of 30 with 1 on either side gives 32. An axis
// without a positive size stays at -1, as do both axes when the brush holds no sprite.
void UVessaImage::RefreshNativeSize()
{
	NativeSize = FVector2f(-1.0f, -1.0f);
	if (UVessaUISpriteData_BaseObject* Sprite = GetSpriteResource())
	{
		const FVessaUISpriteInfo& Info = Sprite->GetSpriteInfo();
		const uint16 W = uint16(int32(Info.Width + Info.Padding.Left + Info.Padding.Right));
		const uint16 H = uint16(int32(Info.Height + Info.Padding.Top + Info.Padding.Bottom));
		NativeSize = FVector2f(W > 0 ? float(W) : -1.0f, H > 0 ? float(H) : -1.0f);
	}
}

// The flag prevents a second registration. It stays false when the brush holds no sprite, so a
// later call can still register.
void UVessaImage::StartListening()
{
	if (bListening)
	{
		return;
	}
	if (UVessaUISpriteData_BaseObject* Sprite = GetSpriteResource())
	{
		Sprite->AddRenderSprite(this);
		bListening = true;
	}
}

// Unregisters from the sprite the brush holds at this moment. Call it before changing the
// resource, or the old sprite keeps this image in its list.
void UVessaImage::StopListening()
{
	if (bListening)
	{
		if (UVessaUISpriteData_BaseObject* Sprite = GetSpriteResource())
		{
			Sprite->RemoveRenderSprite(this);
		}
	}
	bListening = false;
}

void UVessaImage::RefreshTextureAndMaterial()
{
	MarkTextureDirty();
	VertexDirtyFlags |= VertexDirtyMaterial;
}

void UVessaImage::BeginDestroy()
{
	Super::BeginDestroy();
	// Covers an image destroyed while still registered. A sprite dying in the same collection
	// fails the liveness test, so it is not called and only the flag is cleared.
	StopListening();
}

void UVessaImage::OnAttached()
{
	Super::OnAttached();
	StartListening();
	RefreshNativeSize();
}

void UVessaImage::OnDetached()
{
	StopListening();
	Super::OnDetached();
}

// With a sprite the answer is the cached NativeSize, which can be -1; otherwise the brush's own
// image size is used.
float UVessaImage::GetPreferredWidth() const { return GetSpriteResource() ? NativeSize.X : Brush.ImageSize.X; }

float UVessaImage::GetPreferredHeight() const { return GetSpriteResource() ? NativeSize.Y : Brush.ImageSize.Y; }

// A texture supplied by the base class comes first, then the brush's resource by kind. A material
// or an empty brush ends at the white texture.
UTexture* UVessaImage::GetTextureToCreateGeometry()
{
	if (UTexture* Script = Super::GetTextureToCreateGeometry())
	{
		return Script;
	}
	UObject* Resource = Brush.ResourceObject.Get();
	if (UTexture* Texture = Cast<UTexture>(Resource); IsLiveImage(Texture))
	{
		return Texture;
	}
	if (const ISlateTextureAtlasInterface* Atlas = IsLiveImage(Resource) ? Cast<ISlateTextureAtlasInterface>(Resource) : nullptr)
	{
		// An engine atlas sprite draws from its atlas; one whose atlas is gone draws white, as a
		// missing resource does.
		UTexture* AtlasTexture = Atlas->GetSlateAtlasData().AtlasTexture;
		return IsLiveImage(AtlasTexture) ? AtlasTexture : FVessaUIUtils::GetDefaultWhiteTexture();
	}
	if (UVessaUISpriteData_BaseObject* Sprite = GetSpriteResource())
	{
		// ReplaceBrushResource does not register with a sprite it is given; this call makes up for
		// that, and returns at once when already registered.
		StartListening();
		return Sprite->GetAtlasTexture();
	}
	return FVessaUIUtils::GetDefaultWhiteTexture();
}

UMaterialInterface* UVessaImage::GetMaterialToCreateGeometry()
{
	if (UMaterialInterface* Script = Super::GetMaterialToCreateGeometry())
	{
		return Script;
	}
	UMaterialInterface* Material = Cast<UMaterialInterface>(Brush.ResourceObject.Get());
	return IsLiveImage(Material) ? Material : nullptr;
}

void UVessaImage::OnBeforeCreateOrUpdateGeometry()
{
	Super::OnBeforeCreateOrUpdateGeometry();
	// The sprite's size may have changed since the last refresh, so it is read again before the
	// geometry is filled.
	RefreshNativeSize();
}

void UVessaImage::ApplyAtlasTextureChange_Implementation()
{
	UVessaUISpriteData_BaseObject* Sprite = GetSpriteResource();
	if (!Sprite)
	{
		return;
	}
	// The texture is written straight into the existing geometry, which leaves the UVs as the only
	// vertex data to mark.
	Geometry->Texture = Sprite->GetAtlasTexture();
	RefreshNativeSize();
	// A rebuilt atlas moves its sprites: the UVs follow the texture.
	MarkVertexUVDirty();
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(true);
	}
}

FVessaUISpriteInfo UVessaImage::GetBrushSpriteInfo() const
{
	if (UVessaUISpriteData_BaseObject* Sprite = GetSpriteResource())
	{
		return Sprite->GetSpriteInfo();
	}
	FVessaUISpriteInfo Info;
	Info.Width = Truncate16(Brush.ImageSize.X);
	Info.Height = Truncate16(Brush.ImageSize.Y);
	Info.Border = FMargin(Brush.ImageSize.X * Brush.Margin.Left, Brush.ImageSize.Y * Brush.Margin.Top, Brush.ImageSize.X * Brush.Margin.Right,
		Brush.ImageSize.Y * Brush.Margin.Bottom);
	// Guards the divisions below; with an empty size the UVs keep their defaults.
	if (Info.Width > 0 && Info.Height > 0)
	{
		const float Tw = 1.0f / float(Info.Width);
		const float Th = 1.0f / float(Info.Height);
		Info.ApplyUVInRect(0, 0, Info.Width, Info.Height, Tw, Th, Brush.UVRegion);
		Info.ApplyBorderUV(Tw, Th);
	}
	return Info;
}

// Builds a fan of triangles around a centre vertex 0, with T + 1 rim points for each corner. T = 8
// gives N = 36: 37 vertices, 36 triangles and 108 indices. A change of segment count resizes the
// arrays, so the next fill must then write every stream.
void UVessaImage::BuildRoundedBox(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite,
	const FVector4f& CornerRadius, int32 CornerSegments, FColor Color, bool bNormals, bool bTriangles, bool bPositions, bool bUVs, bool bColors)
{
	// At least one segment is needed, since the angle step below divides by T.
	const int32 T = FMath::Clamp(CornerSegments, 1, MaxCornerSegments);
	const int32 N = 4 * (T + 1);
	G.Indices.SetNumZeroed(3 * N);
	G.LocalVertices.SetNum(N + 1);
	G.VertexAttributes.SetNum(N + 1);
	if (bTriangles)
	{
		for (int32 J = 0; J < N; ++J)
		{
			G.Indices[3 * J] = 0;
			G.Indices[3 * J + 1] = uint16(J + 1);
			// The modulo closes the rim: for N = 36 the last triangle is 0, 36, 1.
			G.Indices[3 * J + 2] = uint16(((J + 1) % N) + 1);
		}
	}
	// Normals and tangents do not count here: asked for alone, they are not written.
	if (!bPositions && !bUVs && !bColors)
	{
		return;
	}
	const FBox2f Rect = FVessaUIImageGeometry::ComputeDrawRect(Width, Height, Pivot, Sprite);
	const float Left = Rect.Min.X, Bottom = Rect.Min.Y, Right = Rect.Max.X, Top = Rect.Max.Y;
	// Half the shorter side is the largest radius at which neighbouring corners do not overlap: 20
	// for a 100 x 40 box. A rectangle with a negative side gets a limit of 0 and square corners.
	const float Limit = FMath::Max(FMath::Min(Right - Left, Top - Bottom) * 0.5f, 0.0f);
	// The brush's order is X top-left, Y top-right, Z bottom-right, W bottom-left; the rim runs
	// counter-clockwise from the bottom-left corner.
	struct FCorner
	{
		float Radius;
		float Cx, Cy, Start;
	};
	auto R = [Limit](float V) { return FMath::Clamp(V, 0.0f, Limit); };
	const float Rw = R(CornerRadius.W), Rz = R(CornerRadius.Z), Ry = R(CornerRadius.Y), Rx = R(CornerRadius.X);
	// Each corner sweeps a quarter turn from its start angle; the first goes from pointing left to
	// pointing down. A radius of 0 puts all of a corner's points in one place, so the vertex count
	// does not depend on the radii.
	const FCorner Corners[4] = {
		{Rw, Left + Rw, Bottom + Rw, UE_PI},
		{Rz, Right - Rz, Bottom + Rz, UE_PI * 1.5f},
		{Ry, Right - Ry, Top - Ry, 0.0f},
		{Rx, Left + Rx, Top - Rx, UE_PI * 0.5f},
	};
	TArray<FVector2f> Points;
	Points.SetNum(N + 1);
	Points[0] = FVector2f((Left + Right) * 0.5f, (Bottom + Top) * 0.5f);
	for (int32 K = 0; K < 4; ++K)
	{
		for (int32 I = 0; I <= T; ++I)
		{
			const float Theta = Corners[K].Start + (float(I) / float(T)) * UE_PI * 0.5f;
			// With T = 8 the first corner fills points 1 to 9 and the second starts at 10. The
			// straight edges come from the triangles joining one corner's last point to the next
			// one's first.
			Points[1 + K * (T + 1) + I] =
				FVector2f(Corners[K].Cx + Corners[K].Radius * std::cos(Theta), Corners[K].Cy + Corners[K].Radius * std::sin(Theta));
		}
	}
	// A side of zero length gives a factor of 0 instead of a division by zero.
	const float Du = Right - Left != 0.0f ? 1.0f / (Right - Left) : 0.0f;
	const float Dv = Top - Bottom != 0.0f ? 1.0f / (Top - Bottom) : 0.0f;
	for (int32 V = 0; V <= N; ++V)
	{
		const FVector2f P = Points[V];
		if (bPositions)
		{
			G.LocalVertices[V].Position = FVector3f(0.0f, P.X, P.Y);
		}
		if (bUVs)
		{
			// V runs against the vertical axis: the bottom edge takes MaxUV.Y and the top edge
			// MinUV.Y.
			G.VertexAttributes[V].UV0 = FVector2f(Sprite.MinUV.X + (P.X - Left) * Du * (Sprite.MaxUV.X - Sprite.MinUV.X),
				Sprite.MaxUV.Y + (P.Y - Bottom) * Dv * (Sprite.MinUV.Y - Sprite.MaxUV.Y));
		}
		if (bNormals)
		{
			G.LocalVertices[V].Normal = FVector3f(-1.0f, 0.0f, 0.0f);
			G.LocalVertices[V].Tangent = FVector3f(0.0f, 1.0f, 0.0f);
		}
	}
	if (bColors)
	{
		G.SetVertexColor(Color);
	}
}

void UVessaImage::OnUpdateGeometry(FVessaUIGeometry& G, bool bTriangles, bool bPositions, bool bUVs, bool bColors)
{
	// A script visual leaves the whole fill to the base class, and the brush's draw type is not
	// consulted.
	if (IsScriptVisual())
	{
		Super::OnUpdateGeometry(G, bTriangles, bPositions, bUVs, bColors);
		return;
	}
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	const FVessaUISpriteInfo Info = GetBrushSpriteInfo();
	const FColor Color = Multiply(Brush.TintColor, GetFinalColor());
	const float W = Widget->GetWidth();
	const float H = Widget->GetHeight();
	const FVector2f Pivot(float(Widget->GetPivot().X), float(Widget->GetPivot().Y));
	UVessaCanvas* Canvas = Widget->GetRenderCanvas();
	VessaImageVisuals::FFill Fill;
	// The two fill enums are matched by number, so their enumerators must keep the same values.
	Fill.Method = EVessaUISpriteFillMethod(uint8(Brush.FillMethod));
	Fill.Origin = Brush.FillOrigin;
	Fill.bFlip = Brush.FillDirectionFlip;
	// SetBrush copies a brush as it comes, so the amount may not have passed the clamp in
	// SetBrushFillAmount.
	Fill.Amount = FMath::Clamp(Brush.FillAmount, 0.0f, 1.0f);
	auto Shared = [&](EVessaUISpriteDrawType Type) {
		VessaImageVisuals::Build(*this, G, Type, Info, Brush.PixelsPerUnitMultiplier, Fill, bTriangles, bPositions, bUVs, bColors, &Color);
	};
	switch (Brush.DrawAs)
	{
	case EVessaUIImageBrushDrawType::Box:
		Shared(EVessaUISpriteDrawType::Sliced);
		break;
	case EVessaUIImageBrushDrawType::Border:
		Shared(EVessaUISpriteDrawType::SlicedFrame);
		break;
	case EVessaUIImageBrushDrawType::Image:
		Shared(EVessaUISpriteDrawType::Normal);
		break;
	case EVessaUIImageBrushDrawType::Filled:
		Shared(EVessaUISpriteDrawType::Filled);
		break;
	case EVessaUIImageBrushDrawType::Tiled:
	{
		const float Tw = float(Info.Width);
		const float Th = float(Info.Height);
		// Tiles need a positive size to be counted. An image width of 0.5 truncates to 0, for
		// example, and the brush is then drawn as a single plain image.
		if (Tw > 0.0f && Th > 0.0f && W > 0.0f && H > 0.0f)
		{
			int32 Columns = 0, Rows = 0;
			float LastW = 0.0f, LastH = 0.0f;
			FVessaUIImageGeometry::ComputeTiling(W, Tw, Columns, LastW);
			FVessaUIImageGeometry::ComputeTiling(H, Th, Rows, LastH);
			FVessaUIImageGeometry::BuildTiled(G, Info, Canvas, this, W, H, Pivot, Columns, Rows, LastW, LastH, Color, bTriangles, bPositions, bUVs,
				bColors);
		}
		else
		{
			Shared(EVessaUISpriteDrawType::Normal);
		}
		break;
	}
	case EVessaUIImageBrushDrawType::RoundedBox:
		// Normals and tangents are filled only when there is a canvas and it asks for them.
		BuildRoundedBox(G, W, H, Pivot, Info, Brush.CornerRadius, Brush.CornerSegments, Color, Canvas && Canvas->GetActualRequireNormalAndTangent(),
			bTriangles, bPositions, bUVs, bColors);
		break;
	default:
		break;
	}
}

// Setters ---------------------------------------------------------------------------------------

void UVessaImage::SetBrush(const FVessaUIImageBrush& Value)
{
	// The order matters: unregistering needs the old sprite and the tint comparison the old
	// colour, so both precede the assignment, while the size and the new registration read the new
	// brush.
	StopListening();
	MarkVerticesDirty(true, true, true, !(Value.TintColor == Brush.TintColor));
	RefreshTextureAndMaterial();
	MarkMaterialDirty();
	Brush = Value;
	RefreshNativeSize();
	StartListening();
	UVessaWidget::MarkLayoutForRebuild(GetWidget());
}

void UVessaImage::SetBrushTintColor(FColor Value)
{
	if (!(Value == Brush.TintColor))
	{
		Brush.TintColor = Value;
		MarkColorDirty();
	}
}

void UVessaImage::SetBrushFillAmount(float Value)
{
	// Clamping comes before the comparison, so setting 1.5 on a full image changes nothing.
	Value = FMath::Clamp(Value, 0.0f, 1.0f);
	if (FMath::Abs(Value - Brush.FillAmount) > 1e-8f)
	{
		Brush.FillAmount = Value;
		MarkVerticesDirty(true, true, true, false);
	}
}

// Setting the same material again is skipped here, whereas SetBrush_Material always marks
// everything for refilling.
void UVessaImage::SetBrushFromMaterial(UMaterialInterface* InMaterial)
{
	if (Brush.ResourceObject != InMaterial)
	{
		SetBrush_Material(InMaterial);
	}
}

void UVessaImage::SetBrush_Material(UMaterialInterface* Value)
{
	StopListening();
	MarkVerticesDirty(true, true, true, false);
	RefreshTextureAndMaterial();
	MarkMaterialDirty();
	Brush.ResourceObject = Value;
	RefreshNativeSize();
	UVessaWidget::MarkLayoutForRebuild(GetWidget());
}

void UVessaImage::ReplaceBrushResource(UObject* Value)
{
	StopListening();
	MarkVerticesDirty(true, true, true, false);
	RefreshTextureAndMaterial();
	// Asks about the outgoing resource, so it has to run before the assignment. Replacing a
	// texture by another leaves the material alone.
	if (Cast<UMaterialInterface>(Brush.ResourceObject.Get()))
	{
		MarkMaterialDirty();
	}
	Brush.ResourceObject = Value;
	RefreshNativeSize();
	UVessaWidget::MarkLayoutForRebuild(GetWidget());
}

void UVessaImage::SetBrush_Texture(UTexture* Value)
{
	ReplaceBrushResource(Value);
}

void UVessaImage::SetBrush_SlateSprite(UObject* Value)
{
	const ISlateTextureAtlasInterface* Old = IsLiveImage(Brush.ResourceObject.Get()) ? Cast<ISlateTextureAtlasInterface>(Brush.ResourceObject.Get()) : nullptr;
	const ISlateTextureAtlasInterface* New = IsLiveImage(Value) ? Cast<ISlateTextureAtlasInterface>(Value) : nullptr;
	// Without a live atlas sprite on both sides, which includes clearing the brush, the full
	// replacement is needed.
	if (!Old || !New)
	{
		ReplaceBrushResource(Value);
		return;
	}
	// Another region of an atlas keeps the quad: only its texture coordinates move, and the
	// texture only when the atlas is another one.
	StopListening();
	// Old is read from the resource being replaced, so the comparison comes before the assignment.
	if (Old->GetSlateAtlasData().AtlasTexture != New->GetSlateAtlasData().AtlasTexture)
	{
		RefreshTextureAndMaterial();
	}
	MarkVertexUVDirty();
	Brush.ResourceObject = Value;
	RefreshNativeSize();
	UVessaWidget::MarkLayoutForRebuild(GetWidget());
}

void UVessaImage::SetBrush_VessaUISprite(UVessaUISpriteData_BaseObject* Value)
{
	UVessaUISpriteData_BaseObject* Current = GetSpriteResource();
	// Has to be read before the resource is overwritten; the slower path below uses it to decide
	// whether the material must be rebuilt.
	const bool bOldMaterial = Cast<UMaterialInterface>(Brush.ResourceObject.Get()) != nullptr;
	// From sprite to sprite no material is involved, and the texture is marked only when the atlas
	// differs. Two sprites of one atlas just move the UVs and refresh size and layout.
	if (Current && Value)
	{
		if (Current->GetAtlasTexture() != Value->GetAtlasTexture())
		{
			RefreshTextureAndMaterial();
		}
		StopListening();
		Brush.ResourceObject = Value;
		StartListening();
		MarkVertexUVDirty();
		RefreshNativeSize();
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
		return;
	}
	// Reached when the first sprite is set or the brush is cleared: the kind of resource may
	// change, so the texture is marked without comparing.
	StopListening();
	Brush.ResourceObject = Value;
	if (Value)
	{
		StartListening();
	}
	MarkVertexUVDirty();
	RefreshTextureAndMaterial();
	if (bOldMaterial)
	{
		MarkMaterialDirty();
	}
	RefreshNativeSize();
	UVessaWidget::MarkLayoutForRebuild(GetWidget());
}
