// The rounded-rectangle block: its data rows, texture and material, sprite hook-up, raycast,
// quad and shader row.
#include "Shapes/VessaRectBlock.h"
#include "HAL/ThreadScratch.h"
#include "Core/VessaChangeStamps.h"
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGeometryStamp.h"
#include "Core/VessaHierarchyStamp.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaMaterialParameterNames.h"
#include "Core/VessaPaintRows.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "Event/VessaBaseRaycaster.h"
#include "Shapes/VessaShapeBlendGroup.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "Library/VessaStyleFunctions.h"
#include "Library/VessaUIUtils.h"
#include "Shapes/VessaLayerStyle.h"

#include <cmath>
#include <cstring>

namespace
{
// Besides null, this turns away objects marked as garbage or found unreachable by the collector,
// which a stored pointer may still name.
bool IsLiveRectBlock(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }

template <typename T>
void PutRectBlock(uint8* Buffer, int32 Offset, const T& Value)
{
	// Copying bytes works at offsets that do not suit the alignment of T, such as the four floats
	// PackDataRow puts at byte 156.
	std::memcpy(Buffer + Offset, &Value, sizeof(T));
}

// Drop shadows and outer glows blend with what lies under the block by their channel's mode;
// only plain alpha and dissolve lay them over without looking at it.
bool RectBlockEffectsReadBackdrop(const FVessaResolvedLayerEffects* Effects)
{
	if (!Effects)
	{
		return false;
	}
	// At most the first three channels are looked at, fewer when the style has fewer.
	for (int32 Channel = 0; Channel < FMath::Min(Effects->ChannelCount, 3); ++Channel)
	{
		const EVessaUIBlendMode Mode = EVessaUIBlendMode(Effects->ChannelBlendModes[Channel]);
		if (Mode != EVessaUIBlendMode::Alpha && Mode != EVessaUIBlendMode::Dissolve)
		{
			return true;
		}
	}
	return false;
}
}

UVessaRectBlockData* UVessaRectBlockData::LoadProjectDefault()
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	// The result is null when there are no settings, no asset is set, or the loaded object is of
	// another class.
	return Settings && !Settings->DefaultRectBlockData.IsNull() ? Cast<UVessaRectBlockData>(VessaLoadSoftObject(Settings->DefaultRectBlockData)) : nullptr;
}

UVessaRectBlock::UVessaRectBlock()
{
	// The class default object does not fetch the white texture and sprite; real instances start
	// with both, so they have something to draw.
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		BodyTexture = FVessaUIUtils::GetDefaultWhiteTexture();
		BodySpriteTexture = UVessaUISpriteData::GetDefaultWhiteSolid();
	}
}

// Units -----------------------------------------------------------------------------------------

FVector2f UVessaRectBlock::GetBoxSize() const
{
	const UVessaWidget* Widget = GetWidget();
	// Without a widget a box of 100 by 100 stands in, so percentages still give finite lengths.
	return Widget ? FVector2f(Widget->GetWidth(), Widget->GetHeight()) : FVector2f(100.0f, 100.0f);
}

float UVessaRectBlock::ToLocalLength(float Value, EVessaRectBlockUnitMode Mode) const
{
	if (Mode != EVessaRectBlockUnitMode::Percentage)
	{
		return Value;
	}
	const FVector2f Size = GetBoxSize();
	// A percentage is a fraction of half the shorter side: 0.5 on a 200 by 100 box gives 0.5 * 100
	// * 0.5 = 25, and 1 gives 50, the largest radius that fits.
	return Value * FMath::Min(Size.X, Size.Y) * 0.5f;
}

float UVessaRectBlock::ToLocalBlur(float Value, EVessaRectBlockUnitMode Mode) const
{
	if (Mode != EVessaRectBlockUnitMode::Percentage)
	{
		return Value;
	}
	const FVector2f Size = GetBoxSize();
	// Blur measures against the whole shorter side, twice the scale of ToLocalLength: 0.5 on a 200
	// by 100 box gives 50.
	return Value * FMath::Min(Size.X, Size.Y);
}

FVector2f UVessaRectBlock::ToLocalPoint(FVector2f Value, EVessaRectBlockUnitMode Mode) const
{
	if (Mode != EVessaRectBlockUnitMode::Percentage)
	{
		return Value;
	}
	const FVector2f Size = GetBoxSize();
	// Each axis uses its own side, so (0.5, 0.5) on a 200 by 100 box gives (100, 50).
	return FVector2f(Value.X * Size.X, Value.Y * Size.Y);
}

FVector2f UVessaRectBlock::ShadowOffset(float Angle, float Distance)
{
	// The light comes from the angle; the shadow falls the other way. Blocks mostly share their
	// inner and outer angles, so the last two directions are kept per thread.
	struct FRectBlockShadowDirection
	{
		uint32 AngleBits = 0;
		bool bValid = false;
		float Sin = 0.0f;
		float Cos = 0.0f;
	};
	static thread_local FRectBlockShadowDirection Kept[2];
	static thread_local int32 NextKept = 0;
	uint32 Bits = 0;
	// The angle is compared by its bits, so a NaN angle matches itself and is not computed again
	// on each call.
	std::memcpy(&Bits, &Angle, sizeof(Bits));
	const FRectBlockShadowDirection* Found = nullptr;
	for (const FRectBlockShadowDirection& K : Kept)
	{
		if (K.bValid && K.AngleBits == Bits)
		{
			Found = &K;
		}
	}
	if (!Found)
	{
		const float Phi = FMath::DegreesToRadians(Angle) + UE_PI * 0.5f;
		FRectBlockShadowDirection& Slot = Kept[NextKept];
		// The index flips between 0 and 1, so a new direction replaces the one that was computed
		// longer ago.
		NextKept ^= 1;
		Slot.AngleBits = Bits;
		Slot.bValid = true;
		Slot.Sin = std::sin(Phi);
		Slot.Cos = std::cos(Phi);
		Found = &Slot;
	}
	// At angle 0, Phi is 90 degrees and a distance of 10 gives (-10, 0); at angle 90, Phi is 180
	// degrees and gives (0, -10).
	return FVector2f(-Distance * Found->Sin, Distance * Found->Cos);
}

FVector4f UVessaRectBlock::GetCornerRadiusInLocalUnits() const
{
	// The widget is fetched for percentages only; in other modes it stays null and the stored
	// radii are returned as they are.
	const UVessaWidget* Widget = CornerRadiusUnitMode == EVessaRectBlockUnitMode::Percentage ? GetWidget() : nullptr;
	if (!Widget)
	{
		return CornerRadius;
	}
	// The four corners measure against one look at the box, as ToLocalLength measures each.
	const float Side = FMath::Min(Widget->GetWidth(), Widget->GetHeight());
	// A radius of 0.2 on a 200 by 100 box gives 0.2 * 100 * 0.5 = 10.
	return FVector4f(CornerRadius.X * Side * 0.5f, CornerRadius.Y * Side * 0.5f, CornerRadius.Z * Side * 0.5f, CornerRadius.W * Side * 0.5f);
}

uint8 UVessaRectBlock::AlphaToByte(float Alpha)
{
	// Adding a half before the floor rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The
	// clamp keeps values outside 0 to 1 from wrapping in the byte, so 2 gives 255.
	return uint8(FMath::Clamp(FMath::FloorToInt(Alpha * 255.0f + 0.5f), 0, 255));
}

// Invalidation ----------------------------------------------------------------------------------

void UVessaRectBlock::Invalidate(EInvalidation Kind)
{
	if (Kind != EInvalidation::None)
	{
		// The change stamp is one of the keys of a kept build, so without this note UpdateGeometry
		// could reuse a build made with the old values.
		VessaGUI::NoteChange(this);
	}
	switch (Kind)
	{
	case EInvalidation::None:
		break;
	case EInvalidation::Redraw:
		// Bit 0 says that the shader row is stale. It is set with every kind of change but None,
		// and WriteDataRow clears it.
		RectDirtyFlags |= 1;
		RequestRedraw();
		break;
	case EInvalidation::Vertices:
		RectDirtyFlags |= 1;
		MarkVertexPositionDirty();
		break;
	case EInvalidation::All:
		MarkAllDirty();
		break;
	}
}

void UVessaRectBlock::MarkAllDirty()
{
	Super::MarkAllDirty();
	RectDirtyFlags |= 1;
}

// A stale row asks for an update on its own, even when no vertex has changed.
bool UVessaRectBlock::NeedsGeometryUpdate() const { return Super::NeedsGeometryUpdate() || (RectDirtyFlags & 1) != 0; }

// Kept builds ------------------------------------------------------------------------------------

namespace VessaRectBlockKeptBuild
{
// Everything a build reads that can change without the block's own setters: the stamps of the
// block, its widget and the trees (places, sizes, transforms, inherited colour and snapping,
// render layers), the deletion epoch (what was resolved is still live), and the rows, clip and
// canvas it wrote to. Zero in the first slot: nothing may be kept.
void Gather(const UVessaRectBlock& Block, const UVessaWidget* Widget, UVessaCanvas* Canvas, const UVessaUIDataAsTexture* DataRows,
	int32 DataRowIndex, int32 DataRow, int32 ClipDataIndex, int32 RenderLayerValue, uint64 TextureKey, uint64* Out)
{
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	Out[0] = Epoch != 0 ? uint64(Epoch) : 0;
	Out[1] = VessaGUI::GetChangeStamp(&Block);
	Out[2] = VessaGUI::GetChangeStamp(Widget);
	Out[3] = VessaGUI::GetInheritedChangeEpoch();
	Out[4] = uint64(VessaGUI::GetGeometryStamp());
	Out[5] = uint64(VessaGUI::GetHierarchyStamp());
	Out[6] = uint64(GetVessaChangeCounter());
	Out[7] = uint64(reinterpret_cast<UPTRINT>(Widget));
	Out[8] = uint64(reinterpret_cast<UPTRINT>(Canvas));
	Out[9] = uint64(reinterpret_cast<UPTRINT>(DataRows));
	Out[10] = uint64(reinterpret_cast<UPTRINT>(Canvas->GetWidgetPropertyDataAsTexture()));
	Out[11] = uint64(reinterpret_cast<UPTRINT>(Widget->GetClipNode().Get()));
	// Each pair of 32-bit values shares one slot. The cast to uint32 comes first because a row of
	// -1 would otherwise be sign-extended and overwrite the upper half.
	Out[12] = (uint64(uint32(DataRowIndex)) << 32) | uint64(uint32(DataRow));
	Out[13] = (uint64(uint32(ClipDataIndex)) << 32) | uint64(uint32(RenderLayerValue));
	Out[14] = TextureKey;
	// Both bits take part in the choice between the built-in shader and a material in
	// GetMaterialToCreateGeometry, so a switch of either must force a build.
	Out[15] = (GetDefault<UVessaUISettings>()->bUseBuiltInUIShader ? 1u : 0u) | (Canvas->IsRenderedByVessaUIRenderer() ? 2u : 0u);
}
}

// Compares a set of keys with those of the last build and, when they are all equal, clears the
// dirty marks without building. A change that reaches neither a stamp nor a key would therefore
// not show, so new inputs of the build need NoteChange or a slot in Gather.
void UVessaRectBlock::UpdateGeometry()
{
	UVessaWidget* Widget = GetWidget();
	UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	// A script class or a mesh modifier shapes the build in ways no stamp follows.
	if (!Widget || !IsValid(Canvas) || IsScriptVisual() || MeshModifiers.Num() > 0 || !Geometry.IsValid())
	{
		// The stored keys are not updated on this route, so they must not match when the block
		// comes back to the kept one.
		bKeptBuildValid = false;
		Super::UpdateGeometry();
		return;
	}
	// The key stays 0 when no live texture is drawn, because the row then holds no texture size.
	uint64 TextureKey = 0;
	if (BodyTextureMode == EVessaRectBlockTextureMode::Texture && IsLiveRectBlock(BodyTexture))
	{
		// A texture can change size in place; the row holds its nine-slice margins in its units.
		const float Size[2] = {BodyTexture->GetSurfaceWidth(), BodyTexture->GetSurfaceHeight()};
		std::memcpy(&TextureKey, Size, sizeof(TextureKey));
	}
	uint64 Keys[KeptBuildKeyCount];
	// Gathered before the build on purpose, so that whatever the build changes differs from these
	// keys the next time.
	VessaRectBlockKeptBuild::Gather(*this, Widget, Canvas, DataRows, DataRowIndex, DataRow, ClipDataIndex, Geometry->RenderLayerValue, TextureKey, Keys);
	// A first key of zero means deletions are not being tracked. A raw pointer in the keys could
	// then name a new object at an old address, so nothing is reused.
	if (bKeptBuildValid && Keys[0] != 0 && std::memcmp(Keys, KeptBuildKeys, sizeof(Keys)) == 0)
	{
		// The geometry, the shader row and the data columns hold what a build would write again.
		VertexDirtyFlags &= ~(VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles | VertexDirtyTexture | VertexDirtyMaterial);
		// These are the same marks that are tested after a build below; the two lists have to stay
		// in step.
		RenderDirtyFlags &= ~(RenderDirtyColor | RenderDirtyTransform | RenderDirtyDataRow | RenderDirtyPropertyData | RenderDirtyClipIndex);
		RectDirtyFlags &= ~1;
		return;
	}
	Super::UpdateGeometry();
	// Kept only when the build settled every mark: one left for a later pass must run it.
	const bool bSettled = (VertexDirtyFlags & (VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles | VertexDirtyTexture | VertexDirtyMaterial)) == 0
		&& (RenderDirtyFlags & (RenderDirtyColor | RenderDirtyTransform | RenderDirtyDataRow | RenderDirtyPropertyData | RenderDirtyClipIndex)) == 0
		&& (RectDirtyFlags & 1) == 0;
	// The stamps read before the build: a change the build itself made forces the next one.
	std::memcpy(KeptBuildKeys, Keys, sizeof(Keys));
	// Any mark still set makes the build unfit for reuse, even with equal keys.
	bKeptBuildValid = bSettled && Keys[0] != 0;
}

void UVessaRectBlock::SetMaterialOverride(UMaterialInterface* Material)
{
	if (Material != MaterialOverride)
	{
		Super::SetMaterialOverride(Material);
		// Changing the material changes what GetMaterialToCreateGeometry returns, so the kept
		// build has to be dropped as well.
		VessaGUI::NoteChange(this);
		MarkAllDirty();
	}
}

// Data rows -------------------------------------------------------------------------------------

void UVessaRectBlock::OnAttached()
{
	Super::OnAttached();
	// Loaded even when the block has an asset of its own, because the comparison below needs it.
	UVessaRectBlockData* ProjectDefault = UVessaRectBlockData::LoadProjectDefault();
	if (!RectBlockData)
	{
		RectBlockData = ProjectDefault;
	}
	// GetMaterialToCreateGeometry relies on this: only blocks that use the project's asset may go
	// without a material.
	bProjectDefaultData = RectBlockData && RectBlockData == ProjectDefault;
	if (!IsLiveRectBlock(RectBlockData))
	{
		return;
	}
	UVessaWidget* Widget = GetWidget();
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(Widget ? static_cast<UObject*>(Widget) : this);
	if (Manager)
	{
		// With a manager, the rows are looked up by asset, row size and pixel format, and DataRows
		// may be another object than RectBlockData.
		DataRows = Manager->FindOrCreateRectBlockDataRows(RectBlockData, RowSizeInBytes, uint8(EVessaUIDataAsTexturePixelFormat::R32G32B32A32));
	}
	else
	{
		// Without a manager the asset holds the rows itself. Blocks that share it must not lay it
		// out again, as rows may already be in use.
		if (!RectBlockData->IsLayoutInitialized())
		{
			RectBlockData->InitializeLayout(RowSizeInBytes, EVessaUIDataAsTexturePixelFormat::R32G32B32A32, InitialRowCount);
		}
		DataRows = RectBlockData;
	}
	// An index of -1 means that the block has no row, and WriteDataRow then queues nothing for it.
	DataRowIndex = DataRows ? DataRows->AllocateRow() : -1;
	VessaGUI::NoteChange(this);
	RectDirtyFlags |= 1;
}

void UVessaRectBlock::OnDetached()
{
	// Rows can be given back only while their store is alive. The indices are reset either way, so
	// a later attach starts without stale ones.
	if (IsLiveRectBlock(DataRows))
	{
		if (BlendRowIndex >= 0)
		{
			DataRows->FreeRow(BlendRowIndex);
		}
		if (DataRowIndex >= 0)
		{
			DataRows->FreeRow(DataRowIndex);
		}
	}
	BlendRowIndex = -1;
	DataRowIndex = -1;
	// Gradient rows live in the table of the world's manager, apart from DataRows, and need a
	// release of their own.
	ReleasePaintRows();
	DataRows = nullptr;
	Super::OnDetached();
}

void UVessaRectBlock::FillMaterialTextureParameters(TMap<FName, UTexture*>& Parameters) const
{
	if (IsLiveRectBlock(DataRows))
	{
		// Adds the texture that holds the rows, so that a material can read the row whose index
		// the vertices carry.
		Parameters.Add(VessaUIMaterialParameters::RectBlockDataTexture, DataRows->GetTexture());
	}
}

// Texture, material, sprite ---------------------------------------------------------------------

bool UVessaRectBlock::IsBodySpriteLive() const { return IsLiveRectBlock(BodySpriteTexture); }

UTexture* UVessaRectBlock::GetTextureToCreateGeometry()
{
	// A texture supplied by a script class goes before the block's own modes.
	if (UTexture* Script = Super::GetTextureToCreateGeometry())
	{
		return Script;
	}
	if (BodyTextureMode == EVessaRectBlockTextureMode::Sprite)
	{
		if (!IsBodySpriteLive())
		{
			BodySpriteTexture = UVessaUISpriteData::GetDefaultWhiteSolid();
		}
		// Tested again because the default sprite may itself be unavailable; the block then has no
		// texture.
		if (!IsBodySpriteLive())
		{
			return nullptr;
		}
		UTexture* Atlas = BodySpriteTexture->GetAtlasTexture();
		return IsLiveRectBlock(Atlas) ? Atlas : nullptr;
	}
	if (!IsLiveRectBlock(BodyTexture))
	{
		// The fallback is stored in the member, so later calls and the size reads find a live
		// texture.
		BodyTexture = FVessaUIUtils::GetDefaultWhiteTexture();
	}
	return BodyTexture;
}

UMaterialInterface* UVessaRectBlock::GetMaterialToCreateGeometry()
{
	if (UMaterialInterface* Script = Super::GetMaterialToCreateGeometry())
	{
		return Script;
	}
	if (!IsLiveRectBlock(RectBlockData))
	{
		return nullptr;
	}
	UVessaWidget* Widget = GetWidget();
	UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	// The world's rows of the project's asset, drawn by the UI's own renderer: its built-in
	// shader reads the row without a material.
	if (!MaterialOverride && DataRows && DataRows != RectBlockData && bProjectDefaultData && Canvas
		&& GetDefault<UVessaUISettings>()->bUseBuiltInUIShader && Canvas->IsRenderedByVessaUIRenderer())
	{
		// Null is a valid answer here and selects the built-in shader. When OnAttached found no
		// manager, DataRows is the asset itself and the material below is used.
		return nullptr;
	}
	if (!RectBlockData->DefaultMaterial && !RectBlockData->bDefaultMaterialLookedUp)
	{
		// Looked up once per asset: a missing material is not searched for on every redraw.
		RectBlockData->bDefaultMaterialLookedUp = true;
		const UVessaGUISettings* Settings = UVessaGUISettings::Get();
		if (Settings && !Settings->DefaultRectBlockMaterial.IsNull())
		{
			RectBlockData->DefaultMaterial = Cast<UMaterialInterface>(VessaLoadSoftObject(Settings->DefaultRectBlockMaterial));
		}
	}
	// This is still null when the settings name no material or it failed to load.
	return RectBlockData->DefaultMaterial;
}

void UVessaRectBlock::RegisterWithSprite()
{
	// The check keeps the block from being added twice to the sprite's list, as one removal is all
	// that UnregisterFromSprite makes.
	if (!IsRegisteredWithSprite() && IsBodySpriteLive())
	{
		BodySpriteTexture->AddRenderSprite(this);
		RenderObjectFlags |= 1;
	}
}

void UVessaRectBlock::UnregisterFromSprite()
{
	if (IsRegisteredWithSprite() && IsBodySpriteLive())
	{
		BodySpriteTexture->RemoveRenderSprite(this);
	}
	// The bit is cleared even when the sprite is gone, so that the block can register with another
	// one.
	RenderObjectFlags &= ~1;
}

void UVessaRectBlock::OnWidgetStarted()
{
	Super::OnWidgetStarted();
	RegisterWithSprite();
}

void UVessaRectBlock::OnWidgetStopped()
{
	Super::OnWidgetStopped();
	UnregisterFromSprite();
}

void UVessaRectBlock::BeginDestroy()
{
	Super::BeginDestroy();
	// Covers a block destroyed without having been stopped; after a normal stop the bit is clear
	// and nothing is removed.
	UnregisterFromSprite();
}

void UVessaRectBlock::ApplyAtlasTextureChange_Implementation()
{
	if (BodyTextureMode != EVessaRectBlockTextureMode::Sprite || !IsBodySpriteLive())
	{
		return;
	}
	// The texture is swapped in the existing geometry at once, while the UVs and the row wait for
	// the next update.
	Geometry->Texture = BodySpriteTexture->GetAtlasTexture();
	// A rebuilt atlas moves the sprite too: the body UVs and the row's sprite centre follow.
	MarkVertexUVDirty();
	// The keys of a kept build do not include the atlas, so this note is what keeps the old UVs
	// from being reused.
	VessaGUI::NoteChange(this);
	RectDirtyFlags |= 1;
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(true);
	}
}

// Raycast and mask shape ------------------------------------------------------------------------

bool UVessaRectBlock::IsRoundedCornerHit(float X, float Y) const
{
	const UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return true;
	}
	const float W = Widget->GetWidth();
	const float H = Widget->GetHeight();
	const float Limit = FMath::Min(W * 0.5f, H * 0.5f);
	const FVector4f Radii = GetCornerRadiusInLocalUnits();
	const bool bLeft = X < 0.0f;
	const bool bBottom = Y < 0.0f;
	// The radii are stored as X bottom right, Y top right, Z top left and W bottom left. Each is
	// held to half the shorter side: 80 on a 200 by 100 box becomes 50.
	const float R = FMath::Clamp(bLeft ? (bBottom ? Radii.W : Radii.Z) : (bBottom ? Radii.X : Radii.Y), 0.0f, FMath::Max(Limit, 0.0f));
	const float Left = Widget->GetLocalSpaceLeft();
	const float Right = Widget->GetLocalSpaceRight();
	const float Bottom = Widget->GetLocalSpaceBottom();
	const float Top = Widget->GetLocalSpaceTop();
	const float Cx = bLeft ? Left + R : Right - R;
	const float Cy = bBottom ? Bottom + R : Top - R;
	const bool bInsideX = bLeft ? X >= Cx : X <= Cx;
	const bool bInsideY = bBottom ? Y >= Cy : Y <= Cy;
	// Only the square between the arc's centre and the corner can miss; a point past the centre on
	// either axis lies in the straight part.
	if (bInsideX || bInsideY)
	{
		return true;
	}
	const float Dx = X - Cx;
	const float Dy = Y - Cy;
	// With a radius of 20 on a centred 200 by 100 box, the top right arc is centred at (80, 30).
	// Point (90, 40) gives 200, within 400, and hits; (95, 45) gives 450 and misses.
	return Dx * Dx + Dy * Dy <= R * R;
}

bool UVessaRectBlock::RaycastRect(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End)
{
	// A blended member is hit where the blended shape is its own, also past its rectangle.
	if (const UVessaShapeBlendGroup* Group = Cast<UVessaShapeBlendGroup>(BlendGroup.Get()); IsLiveRectBlock(Group))
	{
		UVessaWidget* Widget = GetWidget();
		FVector Local;
		// The widget's rectangle is not tested on this route, which is why the crossing with the
		// plane has to be found here.
		if (!Widget || !TraceToLocalPlane(Start, End, Local))
		{
			return false;
		}
		const FMatrix Render = Widget->GetRenderMatrix();
		const FVector4 Crossing = Render.TransformPosition(Local);
		const FVector World(Crossing.X, Crossing.Y, Crossing.Z);
		if (!Group->HitTestMember(this, World))
		{
			return false;
		}
		OutHit.TraceStart = Start;
		OutHit.TraceEnd = End;
		OutHit.HitWidget = Widget;
		OutHit.Location = World;
		OutHit.ImpactPoint = World;
		const FVector4 Axis = Render.TransformVector(FVector(1.0, 0.0, 0.0));
		// The block lies in the local YZ plane, so its normal is the local X axis taken through
		// the render matrix. Normalizing removes the matrix's scale.
		OutHit.Normal = FVector(Axis.X, Axis.Y, Axis.Z).GetSafeNormal(1e-8);
		OutHit.Distance = static_cast<float>((World - Start).Size());
		return true;
	}
	if (!Super::RaycastRect(OutHit, Start, End))
	{
		return false;
	}
	if (!bRaycastSupportCornerRadius)
	{
		return true;
	}
	FVector Local;
	// The base test has already hit, so a trace that finds no plane point keeps that hit. Local Y
	// and Z are the block's horizontal and vertical axes.
	return !TraceToLocalPlane(Start, End, Local) || IsRoundedCornerHit(float(Local.Y), float(Local.Z));
}

// Describes the block as a rounded box for clipping and reports success in every case. Without a
// widget it is a box of 100 by 100 around the origin, with half sizes of 50. The radii are passed
// on without the clamp that IsRoundedCornerHit applies.
bool UVessaRectBlock::GetClipShape(FVessaClipShape& OutShape) const
{
	OutShape = FVessaClipShape();
	const UVessaWidget* Widget = GetWidget();
	const FVector2f Size = GetBoxSize();
	const FVector2D Centre = Widget ? Widget->GetLocalSpaceCenter() : FVector2D(0.0, 0.0);
	const FVector4f Radii = GetCornerRadiusInLocalUnits();
	OutShape.Form = 2;
	OutShape.Centre = FVector2f(float(Centre.X), float(Centre.Y));
	OutShape.HalfSize = Size * 0.5f;
	OutShape.CornerRadii[0] = Radii.X;
	OutShape.CornerRadii[1] = Radii.Y;
	OutShape.CornerRadii[2] = Radii.Z;
	OutShape.CornerRadii[3] = Radii.W;
	return true;
}

// Layer effects ---------------------------------------------------------------------------------

const FVessaResolvedLayerEffects* UVessaRectBlock::FindRenderedLayerEffects() const
{
	const UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return nullptr;
	}
	const bool bInGroup = BlendGroup.IsValid();
	// A plain member of a group draws nothing itself, so it reports no effects.
	if (bInGroup && !bBlendPainter)
	{
		return nullptr;
	}
	// A group's painter draws the style of the widget that holds the group.
	const UVessaWidget* Holder = bInGroup ? Widget->GetParent() : Widget;
	UVessaLayerStyle* Style = UVessaLayerStyle::FindOnWidget(Holder);
	// On the Group path the effects belong to a separate layer; drawing them in the row too would
	// show them twice.
	if (!Style || Style->GetPath() != EVessaLayerStylePath::Element)
	{
		return nullptr;
	}
	const FVessaResolvedLayerEffects& Effects = Style->Resolve();
	// The pointer leads into the style's own cache and its contents change with the next resolve,
	// so it is fetched anew for each use rather than stored.
	return Effects.Rows.Num() > 0 ? &Effects : nullptr;
}

void UVessaRectBlock::RefreshLayerEffects()
{
	const FVessaResolvedLayerEffects* Effects = FindRenderedLayerEffects();
	const float Extent = Effects ? Effects->MaxExtent : 0.0f;
	// Whether the draw needs a copy of what lies under the block decides how it is batched.
	const bool bReadsBackdropChanged = GetGeometry() && GetGeometry()->bReadsBackdrop != RectBlockEffectsReadBackdrop(Effects);
	if (Extent != LayerEffectExtent || FMath::IsNaN(Extent) || FMath::IsNaN(LayerEffectExtent) || bReadsBackdropChanged)
	{
		LayerEffectExtent = Extent;
		VessaGUI::NoteChange(this);
		// The extent widens the quad, so a new one needs new vertices and not just a new row.
		MarkAllDirty();
		return;
	}
	// With the same extent and backdrop use, the quad still fits and rewriting the row is enough.
	Invalidate(EInvalidation::Redraw);
}

// Joins the block to a blend group, as its painter or as a plain member, or takes it out when
// Group is null. The shape rows and the paint rectangle are copied, so the caller need not keep
// them. A painter passed without shape rows is treated as a member.
void UVessaRectBlock::SetSharedPaint(UObject* Group, bool bPainter, const TArray<FVector4f>* ShapeRows, const FVector4f* PaintRect)
{
	BlendGroup = Group;
	if (bPainter && ShapeRows)
	{
		bBlendPainter = true;
		BlendShapeRows = *ShapeRows;
		bBlendPaintRectValid = PaintRect != nullptr;
		BlendPaintRect = PaintRect ? *PaintRect : FVector4f(0.0f, 0.0f, 0.0f, 0.0f);
		// A block that is already the painter keeps its second row and only gets new contents.
		if (BlendRowIndex < 0 && IsLiveRectBlock(DataRows))
		{
			BlendRowIndex = DataRows->AllocateRow();
		}
	}
	else
	{
		bBlendPainter = false;
		BlendShapeRows.Reset();
		bBlendPaintRectValid = false;
		if (BlendRowIndex >= 0 && IsLiveRectBlock(DataRows))
		{
			// Freed as soon as the block stops painting; otherwise the row would stay taken until
			// the block is detached.
			DataRows->FreeRow(BlendRowIndex);
		}
		BlendRowIndex = -1;
	}
	// Group members share paint: their own gradient rows go.
	if (Group)
	{
		ReleasePaintRows();
	}
	// Marks the extent as not measured. The full rebuild requested below sets it with the vertex
	// positions.
	LayerEffectExtent = -1.0f;
	VessaGUI::NoteChange(this);
	MarkAllDirty();
}

// Geometry and row ------------------------------------------------------------------------------

void UVessaRectBlock::OnUpdateGeometry(FVessaUIGeometry& G, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
	bool bVertexColorChanged)
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	// The layer style is looked up once for the backdrop flag and the effects' extent.
	const FVessaResolvedLayerEffects* RenderedEffects = FindRenderedLayerEffects();
	// Set before the branch, so that a script visual has the right flag as well.
	G.bReadsBackdrop = RectBlockEffectsReadBackdrop(RenderedEffects);
	if (IsScriptVisual())
	{
		Super::OnUpdateGeometry(G, bTriangleChanged, bVertexPositionChanged, bVertexUVChanged, bVertexColorChanged);
	}
	else
	{
		const float W = Widget->GetWidth();
		const float H = Widget->GetHeight();
		const FVector2D PivotD = Widget->GetPivot();
		const FVector2f Pivot(float(PivotD.X), float(PivotD.Y));
		const FVector2f Offset = ShadowOffset(OuterShadowAngle, ToLocalLength(OuterShadowDistance, OuterShadowDistanceUnitMode));
		const float ShadowSize = ToLocalLength(OuterShadowSize, OuterShadowSizeUnitMode);
		const float ShadowBlur = ToLocalBlur(OuterShadowBlur, OuterShadowBlurUnitMode);
		if (bVertexPositionChanged)
		{
			// Changes only together with the positions, so that it tells the extent the current
			// quad was built with; RefreshLayerEffects compares against it.
			LayerEffectExtent = RenderedEffects ? RenderedEffects->MaxExtent : 0.0f;
		}
		FBox2D PaintRect(ForceInit);
		if (bBlendPainter && bBlendPaintRectValid)
		{
			const FVector2D C = Widget->GetLocalSpaceCenter();
			// The rectangle is given from the centre with Y pointing down, so Y is negated and its
			// two ends change places: (-60, -40, 60, 50) around (0, 0) becomes the corners (-60,
			// -50) and (60, 40).
			PaintRect = FBox2D(FVector2D(C.X + BlendPaintRect.X, C.Y - BlendPaintRect.W), FVector2D(C.X + BlendPaintRect.Z, C.Y - BlendPaintRect.Y));
		}
		FVessaUISpriteInfo BodySprite;
		if (BodyTextureMode == EVessaRectBlockTextureMode::Sprite && IsBodySpriteLive())
		{
			BodySprite = BodySpriteTexture->GetSpriteInfo();
		}
		FVessaUIImageGeometry::BuildRectBlockQuad(G, bEnableOuterShadow, Offset, ShadowSize, ShadowBlur, bSoftEdge, W, H, Pivot, FVessaUISpriteInfo(),
			BodySprite, Widget->GetRenderCanvas(), this, GetFinalColor(), bTriangleChanged, bVertexPositionChanged, bVertexUVChanged,
			bVertexColorChanged, FMath::Max(LayerEffectExtent, 0.0f), PaintRect.bIsValid ? &PaintRect : nullptr);
		G.QuadLayout = EVessaUIQuadLayout::None;
		// Only the painter draws a blend group's shape; the others keep their rows.
		if (BlendGroup.IsValid() && !bBlendPainter && (bVertexPositionChanged || bTriangleChanged))
		{
			// With all corners at one point the triangles have no area and cover no pixels, while
			// the vertex and index counts stay as they were.
			for (FVessaUILocalVertex& V : G.LocalVertices)
			{
				V.Position = FVector3f(0.0f, 0.0f, 0.0f);
			}
		}
	}
	if (bTriangleChanged || bVertexPositionChanged || bVertexUVChanged || bVertexColorChanged)
	{
		for (FVessaUIVertexAttribute& A : G.VertexAttributes)
		{
			// The bits of the integer are copied into the float unchanged; converting the value
			// would store a different pattern, so a reader has to take the bits back as an
			// integer.
			std::memcpy(&A.UV3.X, &DataRowIndex, sizeof(int32));
		}
		RectDirtyFlags |= 1;
	}
	// Reached also when no vertex has changed, which is how a plain Redraw gets its new colours
	// into the row.
	if ((RectDirtyFlags & 1) && IsLiveRectBlock(DataRows))
	{
		WriteDataRow(Widget->GetWidth(), Widget->GetHeight());
	}
}

void UVessaRectBlock::WriteDataRow(float Width, float Height)
{
	// Cleared before the work starts, so a mark set while the row is being written stays for the
	// next update.
	RectDirtyFlags &= ~1;
	const FVessaResolvedLayerEffects* Effects = FindRenderedLayerEffects();
	// A texel is 16 bytes, and each effect row adds one: a style with 4 rows makes this
	// HeaderTexels + 4.
	const int32 Texels = HeaderTexels + (Effects ? Effects->Rows.Num() : 0);
	// The row is packed in storage the thread keeps from block to block and cleared with one
	// memset; queuing it appends one copy to the texture's frame buffer.
	constinit thread_local TThreadScratch<TArray<uint8>> RectBlockRowScratchOfThread;
	TArray<uint8>& RectBlockRowScratch = RectBlockRowScratchOfThread.Get();
	// The buffer only grows, so it may still hold a longer row of another block.
	if (RectBlockRowScratch.Num() < Texels * 16)
	{
		RectBlockRowScratch.SetNumZeroed(Texels * 16);
	}
	// Clearing is needed because PackDataRow leaves gaps, such as bytes 48 to 67, which would
	// otherwise carry values from the block before.
	std::memset(RectBlockRowScratch.GetData(), 0, size_t(Texels) * 16);
	// Must come before packing, because the row's flags and two of its fields hold the gradient
	// row numbers settled here.
	RefreshPaintRows(Width, Height);
	PackDataRow(RectBlockRowScratch.GetData(), Width, Height, Effects);
	if (DataRowIndex >= 0)
	{
		DataRows->QueueRowUpdate(0, DataRowIndex, RectBlockRowScratch.GetData(), Texels * 16, Texels);
	}
	if (bBlendPainter && BlendRowIndex >= 0 && BlendShapeRows.Num() > 0)
	{
		// Shape rows beyond the width of the data texture are cut off; each one is a vector of 16
		// bytes.
		const int32 Count = FMath::Min(BlendShapeRows.Num(), DataRows->GetElementsPerRow());
		DataRows->QueueRowUpdate(0, BlendRowIndex, BlendShapeRows.GetData(), Count * 16, Count);
	}
}

void UVessaRectBlock::PackDataRow(uint8* Buffer, float Width, float Height, const FVessaResolvedLayerEffects* Effects) const
{
	// A texture marked as garbage counts as unset, as it does for the geometry.
	const bool bTextureDrawn = BodyTextureMode == EVessaRectBlockTextureMode::Texture && IsLiveRectBlock(BodyTexture);
	// The constant fills bits 24 to 29, which leaves the low 24 for the block: draw mode from bit
	// 0, scale mode from bit 8 and single switches from 16 to 23. Body and border alone add
	// 0x00900000 and give 0x3F900000.
	uint32 Flags = 0x3F000000u;
	Flags |= bTextureDrawn ? uint32(BodyTextureDrawMode) : 0u;
	Flags |= uint32(BodyTextureScaleMode) << 8;
	if (Effects && Effects->Rows.Num() > 0) Flags |= 1u << 16;
	if (bEnableRadialFill) Flags |= 1u << 17;
	if (bEnableInnerShadow) Flags |= 1u << 18;
	// The bit follows the row that was really acquired, not the switches, so a gradient without a
	// row is not announced.
	if (BorderPaintRow >= 0) Flags |= 1u << 19;
	if (bEnableBorder) Flags |= 1u << 20;
	if (BodyPaintRow >= 0) Flags |= 1u << 21;
	if (bEnableOuterShadow) Flags |= 1u << 22;
	if (bEnableBody) Flags |= 1u << 23;
	PutRectBlock(Buffer, 0, Flags);
	const bool bBlendRow = BlendGroup.IsValid() && BlendRowIndex >= 0;
	// Stored one higher, so that 0 can mean no shape row: row 0 is written as 1.
	PutRectBlock(Buffer, 4, bBlendRow ? float(BlendRowIndex + 1) : 0.0f);
	PutRectBlock(Buffer, 8, Width);
	PutRectBlock(Buffer, 12, Height);
	const FVector4f Radii = GetCornerRadiusInLocalUnits();
	PutRectBlock(Buffer, 16, Radii);
	PutRectBlock(Buffer, 32, BodyColor.DWColor());
	// The middle of the full texture is the default; a live sprite puts the centre of its own area
	// in the atlas here.
	FVector2f SpriteCentre(0.5f, 0.5f);
	if (BodyTextureMode == EVessaRectBlockTextureMode::Sprite && IsBodySpriteLive())
	{
		const FVessaUISpriteInfo& Info = BodySpriteTexture->GetSpriteInfo();
		SpriteCentre = Info.MinUV + (Info.MaxUV - Info.MinUV) * 0.5f;
	}
	PutRectBlock(Buffer, 36, SpriteCentre);
	// Written as a float; -1 stands for no gradient, in step with bit 21 of the flags.
	PutRectBlock(Buffer, 44, float(BodyPaintRow));
	PutRectBlock(Buffer, 68, ToLocalLength(BorderWidth, BorderWidthUnitMode));
	PutRectBlock(Buffer, 72, BorderColor.DWColor());
	PutRectBlock(Buffer, 76, float(BorderPaintRow));
	PutRectBlock(Buffer, 100, InnerShadowColor.DWColor());
	PutRectBlock(Buffer, 104, ToLocalLength(InnerShadowSize, InnerShadowSizeUnitMode));
	PutRectBlock(Buffer, 108, ToLocalBlur(InnerShadowBlur, InnerShadowBlurUnitMode));
	PutRectBlock(Buffer, 112, ShadowOffset(InnerShadowAngle, ToLocalLength(InnerShadowDistance, InnerShadowDistanceUnitMode)));
	PutRectBlock(Buffer, 120, ToLocalPoint(RadialFillCenter, RadialFillCenterUnitMode));
	PutRectBlock(Buffer, 128, RadialFillRotation);
	PutRectBlock(Buffer, 132, RadialFillAngle);
	PutRectBlock(Buffer, 136, OuterShadowColor.DWColor());
	PutRectBlock(Buffer, 140, ToLocalLength(OuterShadowSize, OuterShadowSizeUnitMode));
	PutRectBlock(Buffer, 144, ToLocalBlur(OuterShadowBlur, OuterShadowBlurUnitMode));
	PutRectBlock(Buffer, 148, ShadowOffset(OuterShadowAngle, ToLocalLength(OuterShadowDistance, OuterShadowDistanceUnitMode)));

	// Nine-slice margins: in texture coordinates, and fitted into the block in local units.
	float Left = FMath::Max(float(BodyTextureMargin.Left), 0.0f);
	float Top = FMath::Max(float(BodyTextureMargin.Top), 0.0f);
	float Right = FMath::Max(float(BodyTextureMargin.Right), 0.0f);
	float Bottom = FMath::Max(float(BodyTextureMargin.Bottom), 0.0f);
	// A size of 1 leaves the margins undivided when no texture is drawn, and the lower limit below
	// avoids a division by zero.
	float TexW = 1.0f, TexH = 1.0f;
	if (bTextureDrawn)
	{
		TexW = FMath::Max(BodyTexture->GetSurfaceWidth(), 1.0f);
		TexH = FMath::Max(BodyTexture->GetSurfaceHeight(), 1.0f);
	}
	// Written before the fitting below, so the slices of the texture keep their size when the
	// block is small. A margin of 16 on a texture 64 wide gives 0.25.
	PutRectBlock(Buffer, 156, FVector4f(Left / TexW, Top / TexH, Right / TexW, Bottom / TexH));
	// Margins of 60 and 20 in a block 40 wide are scaled by 40 / 80 to 30 and 10, which keeps
	// their proportion and stops them from overlapping. The second test avoids dividing by a sum
	// near zero.
	if (Left + Right > Width && Left + Right > 1e-4f)
	{
		const float Fit = FMath::Max(Width, 0.0f) / (Left + Right);
		Left *= Fit;
		Right *= Fit;
	}
	if (Top + Bottom > Height && Top + Bottom > 1e-4f)
	{
		const float Fit = FMath::Max(Height, 0.0f) / (Top + Bottom);
		Top *= Fit;
		Bottom *= Fit;
	}
	PutRectBlock(Buffer, 172, FVector4f(Left, Top, Right, Bottom));
	if (Effects && Effects->Rows.Num() > 0)
	{
		// The effect rows follow the header directly, so the buffer needs room for HeaderTexels
		// plus their count, as WriteDataRow provides.
		std::memcpy(Buffer + HeaderTexels * 16, Effects->Rows.GetData(), Effects->Rows.Num() * 16);
	}
}

// Paint rows ------------------------------------------------------------------------------------

namespace
{
// Keeps one gradient's row in step with what the block paints: a changed gradient gets its row
// before the old one goes, so content both share keeps its row.
void RefreshPaintRow(FVessaPaintRows* Table, const FVessaGradient* Gradient, int32& Row, FVessaGradient& Cached)
{
	// No gradient gives the row back. Without a table there is nothing to give it back to, and
	// only the number is forgotten.
	if (!Gradient || !Table)
	{
		if (Table && Row >= 0)
		{
			Table->ReleaseRow(Row);
		}
		Row = -1;
		return;
	}
	// An unchanged gradient keeps its row, so an ordinary redraw does not touch the table.
	if (Row >= 0 && *Gradient == Cached)
	{
		return;
	}
	const int32 Previous = Row;
	Row = Table->AcquireRow(*Gradient);
	Cached = *Gradient;
	if (Previous >= 0)
	{
		Table->ReleaseRow(Previous);
	}
}
}

void UVessaRectBlock::ReleasePaintRows()
{
	// The rows go back to the manager that issued them, which may differ from the block's present
	// one or be gone already.
	UVessaUIManagerWorldSubsystem* Owner = PaintRowOwner.Get();
	if (FVessaPaintRows* Table = Owner ? Owner->GetPaintRowTable().Get() : nullptr)
	{
		Table->ReleaseRow(BodyPaintRow);
		Table->ReleaseRow(BorderPaintRow);
	}
	BodyPaintRow = -1;
	BorderPaintRow = -1;
	// The remembered gradients go together with the rows, so that no old content is taken for
	// current.
	LastBodyGradient = FVessaGradient();
	LastBorderGradient = FVessaGradient();
	PaintRowOwner = nullptr;
}

FVessaGradient UVessaRectBlock::MakeBorderLightGradient(float Width, float Height) const
{
	// The light's centre is widget-local (from the pivot); the gradient's is a fraction of the box.
	const UVessaWidget* Widget = GetWidget();
	const float Left = Widget ? Widget->GetLocalSpaceLeft() : 0.0f;
	const float Bottom = Widget ? Widget->GetLocalSpaceBottom() : 0.0f;
	// The lower limit keeps a block of zero size from dividing by zero.
	const float W = FMath::Max(Width, 0.001f);
	const float H = FMath::Max(Height, 0.001f);
	// On a centred 200 by 100 box, a light at (0, 0) with radius 50 gives the centre (0.5, 0.5)
	// and the radius (0.25, 0.5), which is round again once stretched over the box.
	return MakeSimpleGradient(BorderLightColor, BorderColor, FVector2f((BorderLightCenter.X - Left) / W, (BorderLightCenter.Y - Bottom) / H),
		FVector2f(BorderLightRadius / W, BorderLightRadius / H), 0.0f);
}

void UVessaRectBlock::RefreshPaintRows(float Width, float Height)
{
	// A block that paints no gradient and holds no rows has nothing to look up: the world's row
	// table is found again once a gradient is wanted.
	const bool bWantsBody = bEnableBody && bEnableBodyGradient;
	const bool bWantsBorder = bEnableBorder && (bBorderLight || bEnableBorderGradient);
	// A block that still holds a row goes on even if it wants none, because the calls at the end
	// release it.
	if (BodyPaintRow < 0 && BorderPaintRow < 0 && (BlendGroup.IsValid() || (!bWantsBody && !bWantsBorder)))
	{
		return;
	}
	UVessaWidget* Widget = GetWidget();
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(Widget ? static_cast<UObject*>(Widget) : this);
	if (PaintRowOwner.Get() != Manager)
	{
		// Rows belong to the world that handed them out.
		ReleasePaintRows();
		PaintRowOwner = Manager;
	}
	// Without a manager the table is null, and both rows end up as -1.
	FVessaPaintRows* Table = Manager ? Manager->GetPaintRowTable().Get() : nullptr;
	FVessaGradient Body;
	FVessaGradient Border;
	bool bBody = false;
	bool bBorder = false;
	// Blend-group members are painted by their group.
	if (!BlendGroup.IsValid())
	{
		if (bEnableBody && bEnableBodyGradient)
		{
			Body = MakeEffectiveGradient(false);
			// A gradient that is not set counts as none, so its row is released rather than kept
			// with empty content.
			bBody = Body.IsSet();
		}
		if (bEnableBorder && (bBorderLight || bEnableBorderGradient))
		{
			// The border light wins when both it and a border gradient are switched on. It depends
			// on the block's size, so resizing can give it a new row.
			Border = bBorderLight ? MakeBorderLightGradient(Width, Height) : MakeEffectiveGradient(true);
			bBorder = Border.IsSet();
		}
	}
	// Called for both gradients in every case, since a null gradient is what releases a row that
	// is no longer wanted.
	RefreshPaintRow(Table, bBody ? &Body : nullptr, BodyPaintRow, LastBodyGradient);
	RefreshPaintRow(Table, bBorder ? &Border : nullptr, BorderPaintRow, LastBorderGradient);
}
