// Clipping of a widget's subtree: the settings and their marks, the chain of clip nodes the
// canvas keeps, the clip data row each node writes for the UI material, and the CPU hit test
// that evaluates the same levels with the shader's own functions.
#include "Core/VessaWidget.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaClipNode.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaVisual.h"
#include "Engine/Texture.h"
#include "Engine/Texture2D.h"
#include "Library/VessaStyleFunctions.h"
#include "Library/VessaUIUtils.h"
#include "Math/TranslationMatrix.h"
#include "Shapes/VessaLayerGroup.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "Visuals/VessaVisualPostProcess.h"
#include "VessaUIClipShading.h"
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
bool FloatDiffersWidgetClip(float A, float B)
{
	// NaN compares as no difference here, and so do 0 and -0. A setter that is handed NaN
	// therefore leaves early unless another component really changed.
	return A < B || A > B;
}

bool DoubleDiffers(double A, double B)
{
	return A < B || A > B;
}

bool MarginDiffers(const FMargin& A, const FMargin& B)
{
	return FloatDiffersWidgetClip(A.Left, B.Left) || FloatDiffersWidgetClip(A.Top, B.Top) || FloatDiffersWidgetClip(A.Right, B.Right) || FloatDiffersWidgetClip(A.Bottom, B.Bottom);
}

bool IsLiveInWidgetClip(const UObject* Object)
{
	// The null test has to come first, since IsUnreachable is called through the pointer. The last
	// test also turns away objects the garbage collector has already condemned, which a weak or
	// raw pointer may still reach.
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

bool IsOverrideMode(EVessaWidgetClipping Mode)
{
	// Modes whose clip does not depend on the ancestors'.
	return Mode == EVessaWidgetClipping::ClipToBoundsWithoutIntersecting || Mode == EVessaWidgetClipping::Disabled;
}

UTexture* AsTexture(UObject* Object)
{
	return IsLiveInWidgetClip(Object) ? Cast<UTexture>(Object) : nullptr;
}

FVector2f LevelPoint(const FMatrix& Transform, const FVector& WorldPoint)
{
	// With perspective the inverse is applied without a division: the clip lives in the plane.
	const FVector4 Local = Transform.Inverse().TransformPosition(WorldPoint);
	// A widget lies in its local YZ plane, so Y becomes the 2-D x, Z becomes the 2-D y, and the
	// depth along X is dropped.
	return FVector2f(static_cast<float>(Local.Y), static_cast<float>(Local.Z));
}

// The rectangle a widget draws, with its margin sides added outward.
struct FLocalRect
{
	float Left, Right, Bottom, Top;
};

FLocalRect GetLocalRect(const UVessaWidget& Widget, const FMargin& Margin)
{
	const FVector2D Pivot = Widget.GetPivot();
	const float W = Widget.GetWidth();
	const float H = Widget.GetHeight();
	// Coordinates are relative to the pivot, with y pointing up. A 200 by 100 widget with pivot
	// (0.5, 0) and a left margin of 10 gives Left -110, Right 100, Bottom 0, Top 100.
	return {static_cast<float>(-Pivot.X * W) - Margin.Left, static_cast<float>((1.0 - Pivot.X) * W) + Margin.Right,
		static_cast<float>(-Pivot.Y * H) - Margin.Bottom, static_cast<float>((1.0 - Pivot.Y) * H) + Margin.Top};
}

bool IsInsideRoundedRect(const FLocalRect& R, const FVector4f& Radii, const FVector2f& P)
{
	// Points exactly on an edge count as inside. This test also lets Corner assume that the point
	// is within the rectangle.
	if (P.X < R.Left || P.X > R.Right || P.Y < R.Bottom || P.Y > R.Top)
	{
		return false;
	}
	// Half the shorter side caps each radius, so neighbouring corners cannot overlap: in a 100 by
	// 40 rectangle a radius of 30 is cut to 20.
	const float S = FMath::Min(R.Right - R.Left, R.Top - R.Bottom) * 0.5f;
	auto Corner = [&](float Radius, bool bRight, bool bTop) {
		const float Rad = FMath::Clamp(Radius, 0.0f, FMath::Max(S, 0.0f));
		if (Rad <= 0.0f)
		{
			return true;
		}
		const bool bInX = bRight ? P.X > R.Right - Rad : P.X < R.Left + Rad;
		const bool bInY = bTop ? P.Y > R.Top - Rad : P.Y < R.Bottom + Rad;
		// The circle matters only inside the corner's own square. With the rectangle 0..100 by
		// 0..40 and a top-right radius of 20, the centre is (80, 20); point (95, 35) gives 225 +
		// 225 = 450, above 400, so it is outside.
		if (!bInX || !bInY)
		{
			return true;
		}
		const float Cx = bRight ? R.Right - Rad : R.Left + Rad;
		const float Cy = bTop ? R.Top - Rad : R.Bottom + Rad;
		const float Dx = P.X - Cx;
		const float Dy = P.Y - Cy;
		return Dx * Dx + Dy * Dy <= Rad * Rad;
	};
	// The settings hold the radii as bottom-right, top-right, top-left, bottom-left. ShadingOf
	// reorders the same four for the row, so a change of order here must be made there too.
	return Corner(Radii.X, true, false) && Corner(Radii.Y, true, true) && Corner(Radii.Z, false, true) && Corner(Radii.W, false, false);
}

// The frame a mask's texture or pattern is laid into, before its scale.
FVector2f MaskFrameSize(const FVessaClipMask& Mask, const UTexture* Texture, float W, float H)
{
	if (Texture)
	{
		const float Tw = FMath::Max(Texture->GetSurfaceWidth(), 1.0f);
		const float Th = FMath::Max(Texture->GetSurfaceHeight(), 1.0f);
		const float Aspect = Tw / Th;
		// True when the texture is narrower in proportion than the rectangle. A 100 by 200 texture
		// in a 300 by 200 rectangle has aspect 0.5 against 1.5, so Fit gives 100 by 200 and Fill
		// gives 300 by 600. The height test comes first to keep W / H from dividing by zero.
		const bool bHeightStays = H > 0.0f && Aspect < W / H;
		switch (Mask.Fill)
		{
		case EVessaClipMaskFill::Fit:
			return bHeightStays ? FVector2f(H * Aspect, H) : FVector2f(W, W / Aspect);
		case EVessaClipMaskFill::Fill:
			return bHeightStays ? FVector2f(W, W / Aspect) : FVector2f(H * Aspect, H);
		case EVessaClipMaskFill::Tile:
			return FVector2f(Tw, Th);
		default:
			return FVector2f(W, H);
		}
	}
	// Without a texture the frame is the box that encloses the rectangle once turned by the mask's
	// rotation: 200 by 100 at 90 degrees becomes about 100 by 200.
	const double Radians = FMath::DegreesToRadians(static_cast<double>(Mask.Rotation));
	const float C = static_cast<float>(FMath::Abs(std::cos(Radians)));
	const float S = static_cast<float>(FMath::Abs(std::sin(Radians)));
	return FVector2f(C * W + S * H, S * W + C * H);
}

float SafeReciprocal(float V)
{
	// The sign survives, so a negative scale still mirrors, while the size of the result is capped
	// at 10000. -0.5 gives -2, and 0 gives 10000 instead of infinity.
	const float Magnitude = FMath::Max(FMath::Abs(V), 0.0001f);
	return (V < 0.0f ? -1.0f : 1.0f) / Magnitude;
}

// The 16-float block the shader reads for a level, or false for a level without one. A kind-1
// level counts its alpha as 1 or 0 for hit tests, which ask whether, not how much.
bool PackLevel(const FVessaClipLevel& Level, bool bForHitTest, float OutBlock[VessaUIClip::BlockFloats])
{
	using namespace VessaUIClip;
	// Each branch below fills only some of the slots. Clearing them first keeps the rest defined,
	// which also matters to WriteClipNodeRow, as it compares rows byte by byte.
	for (int32 Index = 0; Index < BlockFloats; ++Index)
	{
		OutBlock[Index] = 0.0f;
	}
	if (Level.Node && Level.Node->Kind == FVessaClipNode::KindUnderlay)
	{
		// For a hit test an underlay at alpha 0.01 counts as fully there. With its true alpha it
		// would drop below the 0.5 coverage limit and stop taking hits while still faintly
		// visible.
		const float Alpha = bForHitTest ? (Level.Alpha > 0.0f ? 1.0f : 0.0f) : FMath::Clamp(Level.Alpha, 0.0f, 1.0f);
		OutBlock[0] = Alpha;
		if (Level.Shape.Form == 1)
		{
			uint32 Flags = static_cast<uint32>(EBlockKind::UnderlayShape) | EBlockFlag::NineSlice;
			if (Level.TextureSlot >= 0)
			{
				Flags |= static_cast<uint32>(EMaskSource::Texture) << EBlockFlag::SourceShift;
			}
			if (Level.TextureSlot == 1)
			{
				Flags |= EBlockFlag::TextureSlot1;
			}
			if (!Level.Shape.bFillCenter)
			{
				Flags |= EBlockFlag::NoCentre;
			}
			// The flags are stored as a number, not as raw bits. A float holds whole numbers
			// exactly up to 2^24, so a new flag must keep the sum within that.
			OutBlock[3] = static_cast<float>(Flags);
			for (int32 Index = 0; Index < 4; ++Index)
			{
				OutBlock[4 + Index] = Level.Shape.Insets[Index];
				OutBlock[8 + Index] = Level.Shape.SliceU[Index];
				OutBlock[12 + Index] = Level.Shape.SliceV[Index];
			}
		}
		else
		{
			OutBlock[3] = static_cast<float>(EBlockKind::ConstantAlpha);
		}
		return true;
	}
	// A rectangle level without an enabled mask needs no block: its half size and corner radii say
	// everything, and the row can stay narrow.
	if (!Level.Mask)
	{
		return false;
	}
	const FVessaClipMask& Mask = *Level.Mask;
	EVessaClipMaskSource Source = Mask.Source;
	const UTexture* Texture = Level.TextureSlot >= 0 ? Level.Texture : nullptr;
	// A texture mask whose level got no slot, or has no live texture, is packed as having no
	// source. Its shape, feather and inversion are packed all the same.
	if (Source == EVessaClipMaskSource::Texture && !Texture)
	{
		Source = EVessaClipMaskSource::None;
	}
	OutBlock[0] = static_cast<float>(FMath::Clamp(Mask.Seed, 0, 65535));
	// Slots 1 and 2 change meaning with the shape: side count and roundness for a polygon, side
	// count and inner ratio for a star, the inner ratio alone for a ring. The lower limits keep
	// degenerate side counts out of the shading functions.
	switch (Mask.Shape)
	{
	case EVessaClipMaskShape::Polygon:
		OutBlock[1] = static_cast<float>(FMath::Max(Mask.Sides, 3));
		OutBlock[2] = FMath::Max(Mask.Roundness, 0.0f);
		break;
	case EVessaClipMaskShape::Star:
		OutBlock[1] = static_cast<float>(FMath::Max(Mask.Sides, 2));
		OutBlock[2] = FMath::Clamp(Mask.InnerRatio, 0.0f, 1.0f);
		break;
	case EVessaClipMaskShape::Ring:
		OutBlock[1] = FMath::Clamp(Mask.InnerRatio, 0.0f, 1.0f);
		break;
	default:
		break;
	}
	uint32 Flags = static_cast<uint32>(EBlockKind::Mask);
	Flags |= static_cast<uint32>(Mask.Shape) << EBlockFlag::ShapeShift;
	Flags |= static_cast<uint32>(Source) << EBlockFlag::SourceShift;
	Flags |= static_cast<uint32>(Mask.Channel) << EBlockFlag::ChannelShift;
	if (Level.TextureSlot == 1)
	{
		Flags |= EBlockFlag::TextureSlot1;
	}
	Flags |= static_cast<uint32>(Mask.Pattern) << EBlockFlag::PatternShift;
	if (Mask.bInvert)
	{
		Flags |= EBlockFlag::Invert;
	}
	// Source is tested rather than Mask.Source, because it may have been lowered to None above; a
	// tile flag without a texture to repeat would then be wrong.
	if (Mask.Fill == EVessaClipMaskFill::Tile && Source == EVessaClipMaskSource::Texture)
	{
		Flags |= EBlockFlag::Tile;
	}
	if (Mask.bReverse && Source != EVessaClipMaskSource::None)
	{
		Flags |= EBlockFlag::Reverse;
	}
	OutBlock[3] = static_cast<float>(Flags);
	// A rectangle feathers each side on its own, packed as left, right, bottom, top, which is not
	// the order of FMargin. Other shapes have one outline, so Left serves as their single feather
	// width.
	if (Mask.Shape == EVessaClipMaskShape::Rect)
	{
		OutBlock[4] = FMath::Max(Mask.Feather.Left, 0.0f);
		OutBlock[5] = FMath::Max(Mask.Feather.Right, 0.0f);
		OutBlock[6] = FMath::Max(Mask.Feather.Bottom, 0.0f);
		OutBlock[7] = FMath::Max(Mask.Feather.Top, 0.0f);
	}
	else
	{
		OutBlock[4] = FMath::Max(Mask.Feather.Left, 0.0f);
	}
	OutBlock[8] = Mask.Threshold;
	OutBlock[9] = FMath::Max(Mask.Softness, 0.0f);
	OutBlock[10] = FMath::Max(Mask.Frequency, 0.0f);
	OutBlock[11] = static_cast<float>(static_cast<double>(Mask.Rotation) * UE_DOUBLE_PI / 180.0);
	// The half size already includes the clipping margin, so the frame covers the widened
	// rectangle. Slots 12 and 13 hold reciprocals: a frame 200 wide at scale 2 is stored as 1 /
	// 400 = 0.0025.
	const FVector2f Frame = MaskFrameSize(Mask, Source == EVessaClipMaskSource::Texture ? Texture : nullptr, 2.0f * Level.HalfSize.X, 2.0f * Level.HalfSize.Y);
	OutBlock[12] = SafeReciprocal(Frame.X * static_cast<float>(Mask.Scale.X));
	OutBlock[13] = SafeReciprocal(Frame.Y * static_cast<float>(Mask.Scale.Y));
	OutBlock[14] = static_cast<float>(Mask.Offset.X);
	OutBlock[15] = static_cast<float>(Mask.Offset.Y);
	return true;
}

VessaUIClip::FVessaClipLevelShading ShadingOf(const FVessaClipLevel& Level, bool bForHitTest)
{
	// Both the row writer and the hit tests build their input here, which keeps drawing and
	// hitting in step. The flag changes nothing but the alpha of underlay levels.
	VessaUIClip::FVessaClipLevelShading Shading;
	Shading.HalfSize = Level.HalfSize;
	// The row keeps the corners as top-right, bottom-right, bottom-left, top-left.
	Shading.Radii = FVector4f(Level.CornerRadii.Y, Level.CornerRadii.X, Level.CornerRadii.W, Level.CornerRadii.Z);
	Shading.bHasBlock = PackLevel(Level, bForHitTest, Shading.Block);
	return Shading;
}

// What the CPU reads of a mask texture: only the first mip of a 2-D texture, in linear colour.
bool SampleMaskTextureOnCpu(const UTexture* Texture, const FVector2f& UV, FLinearColor& OutColor)
{
	FColor Pixel;
	if (!Texture || !Cast<UTexture2D>(Texture) || !ReadTexturePixel(Texture, FVector2D(UV.X, UV.Y), Pixel))
	{
		return false;
	}
	// Only the colour channels carry the sRGB curve; alpha is linear in either case and is just
	// scaled from 0..255 to 0..1.
	if (Texture->SRGB)
	{
		const FVector3f Linear = SrgbToLinear(FVector3f(Pixel.R / 255.0f, Pixel.G / 255.0f, Pixel.B / 255.0f));
		OutColor = FLinearColor(Linear.X, Linear.Y, Linear.Z, Pixel.A / 255.0f);
	}
	else
	{
		OutColor = FLinearColor(Pixel.R / 255.0f, Pixel.G / 255.0f, Pixel.B / 255.0f, Pixel.A / 255.0f);
	}
	return true;
}

void AppendTexel(TArray<uint8>& Bytes, float X, float Y, float Z, float W)
{
	const float Values[4] = {X, Y, Z, W};
	const int32 Offset = Bytes.Num();
	// One texel is four 32-bit floats, hence 16 bytes. The offset is taken before the array grows,
	// so it marks the start of the new texel.
	Bytes.AddZeroed(16);
	std::memcpy(Bytes.GetData() + Offset, Values, 16);
}
} // namespace

// Clip masks -----------------------------------------------------------------------------------

bool FVessaClipMask::IsEnabled() const
{
	// A texture source with no texture does not enable a mask, nor do threshold, softness or
	// pattern settings alone. While this is false GatherClipLevels attaches no mask, and the level
	// is clipped as a plain rounded rectangle.
	const bool bFeathered = Feather.Left > 0.0f || Feather.Top > 0.0f || Feather.Right > 0.0f || Feather.Bottom > 0.0f;
	return Shape != EVessaClipMaskShape::Rect || bFeathered || Source == EVessaClipMaskSource::Procedural
		|| (Source == EVessaClipMaskSource::Texture && Texture) || bInvert;
}

bool FVessaClipMask::operator==(const FVessaClipMask& Other) const
{
	// SetClipMask drops a value that compares equal, so a new field must be added here as well, or
	// changing that field alone would have no effect.
	return Shape == Other.Shape && Sides == Other.Sides && !FloatDiffersWidgetClip(Roundness, Other.Roundness) && !FloatDiffersWidgetClip(InnerRatio, Other.InnerRatio)
		&& !MarginDiffers(Feather, Other.Feather) && Source == Other.Source && Texture == Other.Texture && Channel == Other.Channel
		&& Fill == Other.Fill && Pattern == Other.Pattern && !FloatDiffersWidgetClip(Frequency, Other.Frequency) && Seed == Other.Seed
		&& !FloatDiffersWidgetClip(Rotation, Other.Rotation) && !DoubleDiffers(Scale.X, Other.Scale.X) && !DoubleDiffers(Scale.Y, Other.Scale.Y)
		&& !DoubleDiffers(Offset.X, Other.Offset.X) && !DoubleDiffers(Offset.Y, Other.Offset.Y) && !FloatDiffersWidgetClip(Threshold, Other.Threshold)
		&& !FloatDiffersWidgetClip(Softness, Other.Softness) && bReverse == Other.bReverse && bInvert == Other.bInvert && HitTest == Other.HitTest;
}

// Clip nodes -----------------------------------------------------------------------------------

FVessaClipNode::FVessaClipNode(uint8 InKind, UVessaWidget* InOwner, UVessaUIDataAsTexture* InDataTexture, TSharedPtr<FVessaClipNode> InParent)
	: Kind(InKind), Owner(InOwner), DataTexture(InDataTexture), Parent(std::move(InParent))
{
	// The node owns its row from here until ReleaseRow returns it. Nodes are shared and hold their
	// parent strongly, so a parent's row stays taken as long as a chain below still uses it.
	if (IsLiveInWidgetClip(InDataTexture))
	{
		DataRowIndex = InDataTexture->AllocateRow();
	}
}

FVessaClipNode::~FVessaClipNode()
{
	ReleaseRow();
}

void FVessaClipNode::ReleaseRow()
{
	UVessaUIDataAsTexture* Texture = DataTexture.Get();
	if (IsLiveInWidgetClip(Texture) && DataRowIndex >= 0)
	{
		Texture->FreeRow(DataRowIndex);
	}
	// Clearing the index makes a second call harmless, such as the destructor's after an explicit
	// release; otherwise a row already handed to another node could be freed.
	DataRowIndex = -1;
	LastRowBytes.Reset();
}

// Settings -------------------------------------------------------------------------------------

EVessaWidgetClipping UVessaWidget::GetEffectiveClipping(bool bWithMaskOverride) const
{
	EVessaWidgetClipping Mode = Clipping;
	// The widget's own mode wins; the override set by SetClippingOverride counts only while that
	// mode is Inherit.
	if (Mode == EVessaWidgetClipping::Inherit && HasState(EVessaHierarchyState::HasClippingOverride))
	{
		Mode = ClippingOverride;
	}
	// A mask needs a rectangle to act on, so modes without one are raised to the matching mode
	// that has one. Inherit and ClipToBounds both follow the ancestors, Disabled and
	// ClipToBoundsWithoutIntersecting both ignore them, so IsOverrideMode gives the same answer
	// with or without this step.
	if (bWithMaskOverride && IsClipMaskOverrideActive())
	{
		if (Mode == EVessaWidgetClipping::Inherit)
		{
			Mode = EVessaWidgetClipping::ClipToBounds;
		}
		else if (Mode == EVessaWidgetClipping::Disabled)
		{
			Mode = EVessaWidgetClipping::ClipToBoundsWithoutIntersecting;
		}
	}
	return Mode;
}

bool UVessaWidget::IsClipMaskOverrideActive() const
{
	// ClipMaskOverride is a plain pointer to a mask kept elsewhere. The weakly held owner stands
	// for its lifetime, so the pointer must not be followed once the owner is gone.
	return ClipMaskOverride && IsLiveInWidgetClip(ClipMaskOverrideOwner.Get());
}

const FVessaClipMask& UVessaWidget::GetClipMaskInEffect() const
{
	return IsClipMaskOverrideActive() ? *ClipMaskOverride : ClipMask;
}

void UVessaWidget::SetClipping(EVessaWidgetClipping Value)
{
	// Each setter here makes this call before its equality test, so it also hears of calls that
	// leave the value as it was.
	VessaGUI::NoteInheritedChange(this);
	if (Value == Clipping)
	{
		return;
	}
	const EVessaWidgetClipping Before = GetEffectiveClipping();
	Clipping = Value;
	// Comparing effective modes avoids needless rebuilding: going from Inherit to a mode that the
	// clipping override already supplies changes nothing. A real change alters which nodes exist,
	// so the chain has to be rebuilt.
	if (GetEffectiveClipping() != Before)
	{
		MarkClipDirty(true);
	}
}

void UVessaWidget::SetClippingCornerRadius(FVector4f Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!FloatDiffersWidgetClip(Value.X, ClippingCornerRadius.X) && !FloatDiffersWidgetClip(Value.Y, ClippingCornerRadius.Y) && !FloatDiffersWidgetClip(Value.Z, ClippingCornerRadius.Z)
		&& !FloatDiffersWidgetClip(Value.W, ClippingCornerRadius.W))
	{
		return;
	}
	ClippingCornerRadius = Value;
	// Radii live in the row and not in the structure of the chain, so the nodes are kept and only
	// their contents become stale.
	MarkClipDirty(false);
}

void UVessaWidget::SetClippingMargin(FMargin Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!MarginDiffers(Value, ClippingMargin))
	{
		return;
	}
	ClippingMargin = Value;
	MarkClipDirty(false);
}

void UVessaWidget::SetClipMask(FVessaClipMask Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == ClipMask)
	{
		return;
	}
	const bool bWasEnabled = ClipMask.IsEnabled();
	const bool bIsEnabled = Value.IsEnabled();
	// This must be worked out before ClipMask is overwritten, as it needs both old and new values.
	// Switching the mask on or off counts as a change even when no texture is involved.
	const bool bTextureChanged = bWasEnabled != bIsEnabled || ClipMask.GetTextureInUse() != Value.GetTextureInUse();
	ClipMask = Value;
	MarkClipDirty(false);
	if (bTextureChanged)
	{
		RefreshClipMaterials();
	}
}

void UVessaWidget::SetClipMaskOverride(UObject* Owner, const FVessaClipMask* Mask)
{
	VessaGUI::NoteInheritedChange(this);
	// A null mask means release, and only the current owner may release. If A sets a mask, B
	// replaces it and A then clears its own, the call is ignored and B's mask stays.
	if (!Mask && Owner != ClipMaskOverrideOwner.Get())
	{
		return;
	}
	const bool bWasActive = IsClipMaskOverrideActive();
	const UObject* OldTexture = GetClipMaskInEffect().GetTextureInUse();
	ClipMaskOverrideOwner = Mask ? Owner : nullptr;
	ClipMaskOverride = Mask;
	const bool bIsActive = IsClipMaskOverrideActive();
	// Gaining or losing an override can turn Inherit into ClipToBounds and back, which adds or
	// removes a node. Swapping one active mask for another only changes what the existing node
	// writes.
	MarkClipDirty(bIsActive != bWasActive);
	if (bIsActive != bWasActive || GetClipMaskInEffect().GetTextureInUse() != OldTexture)
	{
		RefreshClipMaterials();
	}
}

void UVessaWidget::RefreshClipMaskOverride(bool bTextureChanged)
{
	VessaGUI::NoteInheritedChange(this);
	// The override is read through a pointer, so edits made inside the mask cannot be noticed here
	// by comparing. The owner must call this after such an edit and say whether the texture
	// changed.
	if (!IsClipMaskOverrideActive())
	{
		return;
	}
	MarkClipDirty(false);
	if (bTextureChanged)
	{
		RefreshClipMaterials();
	}
}

void UVessaWidget::SetClipToBelow(bool Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == bClipToBelow)
	{
		return;
	}
	bClipToBelow = Value;
	MarkClipDirty(true);
	// Siblings that clip to below may have been sharing this widget as their underlay, or may now.
	if (UVessaWidget* P = GetLiveParent())
	{
		for (UVessaWidget* Sibling : P->Children)
		{
			if (Sibling != this && IsLiveInWidgetClip(Sibling) && Sibling->bClipToBelow)
			{
				Sibling->MarkClipDirty(true);
			}
		}
	}
	RefreshClipMaterials();
}

void UVessaWidget::SetClippingOverride(EVessaWidgetClipping Mode)
{
	VessaGUI::NoteInheritedChange(this);
	// The mode must be read before the state and ClippingOverride change, or there would be
	// nothing to compare the new mode with.
	const EVessaWidgetClipping Before = GetEffectiveClipping();
	SetState(EVessaHierarchyState::HasClippingOverride, true);
	ClippingOverride = Mode;
	if (Clipping != EVessaWidgetClipping::Inherit)
	{
		return;
	}
	if (Before != Mode)
	{
		MarkClipDirty(true);
	}
}

void UVessaWidget::ClearClippingOverride()
{
	VessaGUI::NoteInheritedChange(this);
	if (!HasState(EVessaHierarchyState::HasClippingOverride))
	{
		return;
	}
	const EVessaWidgetClipping Old = ClippingOverride;
	SetState(EVessaHierarchyState::HasClippingOverride, false);
	ClippingOverride = EVessaWidgetClipping::Inherit;
	// Removing the override matters only if it was in effect: the widget's own mode had to be
	// Inherit, and the override something else.
	if (Clipping == EVessaWidgetClipping::Inherit && Old != EVessaWidgetClipping::Inherit)
	{
		MarkClipDirty(true);
	}
}

UVessaWidget* UVessaWidget::FindClipToBelowUnderlay() const
{
	UVessaWidget* P = GetLiveParent();
	if (!bClipToBelow || !P)
	{
		return nullptr;
	}
	// "Below" means earlier in the sorted child list, so a stale order would pick the wrong
	// sibling. If this widget is not in the list, the index is -1 and the loop does not run.
	P->EnsureChildrenSorted();
	const int32 Index = P->Children.IndexOfByKey(this);
	for (int32 Earlier = Index - 1; Earlier >= 0; --Earlier)
	{
		UVessaWidget* Sibling = P->Children[Earlier];
		// Siblings that clip to below are passed over, so a run of them shares one underlay. With
		// children A, B, C where B and C both clip to below, each gets A; if B stops doing so, C
		// gets B.
		if (IsLiveInWidgetClip(Sibling) && !Sibling->bClipToBelow)
		{
			return Sibling;
		}
	}
	return nullptr;
}

// Marks ----------------------------------------------------------------------------------------

void UVessaWidget::MarkClipDirty(bool bChain)
{
	VessaGUI::NoteInheritedChange(this);
	// ClipDirty alone keeps the nodes and refreshes what hangs on them. ClipChainDirty makes
	// RefreshClipNode drop the node and build it anew, as is needed when a mode, a parent or an
	// underlay changes.
	SetState(EVessaHierarchyState::ClipDirty, true);
	if (bChain)
	{
		SetState(EVessaHierarchyState::ClipChainDirty, true);
	}
	MarkWidgetDirty(true);

	// Descendants are marked because their rows repeat the levels of their ancestors and their
	// nodes point at the ancestors' nodes. The visited set keeps the walk finite even if the child
	// links form a loop.
	TSet<const UVessaWidget*> Visited;
	Visited.Add(this);
	TArray<UVessaWidget*> Stack;
	for (UVessaWidget* Child : Children)
	{
		Stack.Add(Child);
	}
	while (Stack.Num() > 0)
	{
		UVessaWidget* D = Stack.Pop();
		if (!IsLiveInWidgetClip(D) || Visited.Contains(D))
		{
			continue;
		}
		Visited.Add(D);
		// A subtree whose clip ignores its ancestors keeps its nodes.
		if (IsOverrideMode(D->GetEffectiveClipping()))
		{
			continue;
		}
		D->SetState(EVessaHierarchyState::ClipDirty, true);
		if (bChain)
		{
			D->SetState(EVessaHierarchyState::ClipChainDirty, true);
		}
		D->MarkWidgetDirty(true);
		for (UVessaWidget* Child : D->Children)
		{
			Stack.Add(Child);
		}
	}
}

void UVessaWidget::RefreshChildrenClip()
{
	for (UVessaWidget* Child : Children)
	{
		if (IsLiveInWidgetClip(Child) && Child->bClipToBelow)
		{
			Child->MarkClipDirty(true);
		}
	}
}

void UVessaWidget::RefreshClipMaterials()
{
	// Unlike MarkClipDirty, this walk does not stop at widgets that ignore their ancestors' clip;
	// it visits the whole subtree.
	TSet<const UVessaWidget*> Visited;
	TArray<UVessaWidget*> Stack;
	Stack.Add(this);
	while (Stack.Num() > 0)
	{
		UVessaWidget* W = Stack.Pop();
		if (!IsLiveInWidgetClip(W) || Visited.Contains(W))
		{
			continue;
		}
		Visited.Add(W);
		UVessaVisual* V = W->GetVisual();
		if (IsLiveInWidgetClip(V))
		{
			if (UVessaVisualBatchMesh* BatchMesh = Cast<UVessaVisualBatchMesh>(V))
			{
				BatchMesh->MarkMaterialDirty();
			}
			else if (UVessaVisualPostProcess* Effect = Cast<UVessaVisualPostProcess>(V))
			{
				// The effect samples the clip masks on the render side: its quad must be sent again.
				Effect->MarkRenderDirty();
			}
			else if (V->GetVisualType() == EVessaVisualType::DirectMesh)
			{
				W->MarkWidgetDirty(true);
			}
		}
		// Pushing the children last to first makes the stack hand them back in their list order.
		for (int32 Index = W->Children.Num() - 1; Index >= 0; --Index)
		{
			Stack.Add(W->Children[Index]);
		}
	}
}

// Nodes ----------------------------------------------------------------------------------------

void UVessaWidget::RefreshClipNode(UVessaCanvas* Canvas)
{
	// With no live canvas the flag stays set, so the work is still pending for a later call.
	if (!HasState(EVessaHierarchyState::ClipDirty) || !IsLiveInWidgetClip(Canvas))
	{
		return;
	}
	SetState(EVessaHierarchyState::ClipDirty, false);

	if (HasState(EVessaHierarchyState::ClipChainDirty))
	{
		// Under Inherit this pointer may be the parent's node or one further up. Only a node this
		// widget owns may be unregistered; a borrowed one is merely let go.
		if (ClipNode && ClipNode->Owner.Get() == this)
		{
			Canvas->UnregisterClipData(this, ClipNode);
		}
		ClipNode.Reset();
		SetState(EVessaHierarchyState::ClipChainDirty, false);
	}
	// A record of this widget's own, chained onto Parent.
	auto MakeNode = [this, Canvas](uint8 Kind, TSharedPtr<FVessaClipNode> Parent) {
		TSharedPtr<FVessaClipNode> Node = Canvas->RegisterClipData(this);
		if (Node)
		{
			Node->Kind = Kind;
			Node->Parent = std::move(Parent);
		}
		return Node;
	};

	UVessaWidget* ParentWidget = GetLiveParent();
	// The parent's node is read as it stands now, so the parent has to be refreshed before its
	// children. The same goes for an underlay, whose node is read below.
	TSharedPtr<FVessaClipNode> P = ParentWidget ? ParentWidget->ClipNode : nullptr;
	const EVessaWidgetClipping Mode = GetEffectiveClipping(true);

	TSharedPtr<FVessaClipNode> UnderlayNode;
	const bool bKept = ClipNode.IsValid() && ClipNode->Owner.Get() == this;
	if (bKept)
	{
		// A widget's own nodes sit at the head of its chain, a rectangle possibly followed by an
		// underlay, so the search ends at the first node with another owner.
		for (TSharedPtr<FVessaClipNode> Node = ClipNode; Node && Node->Owner.Get() == this; Node = Node->Parent)
		{
			if (Node->Kind == FVessaClipNode::KindUnderlay)
			{
				UnderlayNode = Node;
				break;
			}
		}
	}
	else if (UVessaWidget* Underlay = FindClipToBelowUnderlay())
	{
		// The chain continues through the underlay's own clip, so whatever cuts the underlay also
		// cuts this widget. In a mode that ignores ancestors the chain ends at the underlay
		// instead.
		TSharedPtr<FVessaClipNode> UnderlayParent = IsOverrideMode(Mode) ? nullptr : Underlay->ClipNode;
		UnderlayNode = MakeNode(FVessaClipNode::KindUnderlay, UnderlayParent);
		if (UnderlayNode)
		{
			UnderlayNode->Underlay = Underlay;
		}
	}
	const TSharedPtr<FVessaClipNode> Below = UnderlayNode ? UnderlayNode : P;

	switch (Mode)
	{
	case EVessaWidgetClipping::Inherit:
		// No node is made here: widgets that merely inherit share the node above them and its data
		// row.
		ClipNode = Below;
		break;
	case EVessaWidgetClipping::ClipToBounds:
		// A kept node is not linked to its parent again. That relies on MarkClipDirty(true) having
		// set ClipChainDirty on descendants whenever an ancestor's node is replaced.
		if (!bKept)
		{
			ClipNode = MakeNode(FVessaClipNode::KindRect, Below);
		}
		break;
	case EVessaWidgetClipping::ClipToBoundsWithoutIntersecting:
		if (!bKept)
		{
			// The parent is the underlay node, whose own parent is null in this mode, or null
			// outright, so no ancestor clip gets in.
			ClipNode = MakeNode(FVessaClipNode::KindRect, UnderlayNode);
		}
		break;
	case EVessaWidgetClipping::Disabled:
		ClipNode = UnderlayNode;
		break;
	}

	if (IsLiveInWidgetClip(Visual))
	{
		Visual->RefreshClipDataIndex();
	}
}

bool UVessaWidget::GetClipShapeOfWidget(const UVessaWidget* Widget, FVessaClipShape& OutShape)
{
	// The reset keeps an earlier result from leaking through. On failure the caller may still read
	// why, through Reason or bNotDrawnYet.
	OutShape = FVessaClipShape();
	const UVessaVisual* V = IsLiveInWidgetClip(Widget) ? Widget->GetVisual() : nullptr;
	if (!IsLiveInWidgetClip(V))
	{
		OutShape.Reason = TEXT("it draws nothing of its own");
		return false;
	}
	if (!V->GetClipShape(OutShape))
	{
		return false;
	}
	// A hidden underlay has alpha 0 and so hides what clips to it. Otherwise the factors multiply:
	// colour alpha 128, multiplier 0.5 and opacity 0.5 give about 0.125.
	OutShape.Alpha = Widget->GetRenderVisibleInHierarchy()
		? V->GetColor().A / 255.0f * V->GetColorMultiplier().A * Widget->GetRenderOpacity()
		: 0.0f;
	return true;
}

FMatrix UVessaWidget::GetClipMatrix() const
{
	if (bPerspectiveInHierarchy)
	{
		return GetRenderMatrix();
	}
	return GetWorldTransform().ToMatrixWithScale();
}

void UVessaWidget::GatherClipLevels(const FVessaClipNode& Start, TArray<FVessaClipLevel>& OutLevels)
{
	OutLevels.Reset();
	// Levels run from the node itself outward to the root, and those past MaxLevels are left out,
	// so an overlong chain loses its outermost clips. A skipped node adds no level, but the walk
	// goes on to its parents.
	for (const FVessaClipNode* Node = &Start; Node && OutLevels.Num() < VessaUIClip::MaxLevels; Node = Node->Parent.Get())
	{
		UVessaWidget* Owner = Node->Owner.Get();
		if (!IsLiveInWidgetClip(Owner))
		{
			break;
		}
		FVessaClipLevel Level;
		Level.Node = Node;
		if (Node->Kind == FVessaClipNode::KindUnderlay)
		{
			UVessaWidget* Underlay = Node->Underlay.Get();
			if (!IsLiveInWidgetClip(Underlay) || !GetClipShapeOfWidget(Underlay, Level.Shape))
			{
				continue;
			}
			Level.Widget = Underlay;
			Level.bHasShape = true;
			// The shift to the shape's centre comes first in the product, so it acts in the
			// underlay's local space, before rotation and scale. The level's origin is then the
			// shape's centre.
			Level.Transform = FTranslationMatrix(FVector(0.0, Level.Shape.Centre.X, Level.Shape.Centre.Y)) * Underlay->GetClipMatrix();
			Level.HalfSize = Level.Shape.HalfSize;
			if (Level.Shape.Form == 2)
			{
				Level.CornerRadii = FVector4f(Level.Shape.CornerRadii[0], Level.Shape.CornerRadii[1], Level.Shape.CornerRadii[2], Level.Shape.CornerRadii[3]);
			}
			else
			{
				Level.Texture = AsTexture(Level.Shape.Texture.Get());
			}
			Level.Alpha = Level.Shape.Alpha;
		}
		else if (Node->Kind == FVessaClipNode::KindRect)
		{
			const FVector2D Pivot = Owner->GetPivot();
			const double W = Owner->GetWidth();
			const double H = Owner->GetHeight();
			const FMargin& M = Owner->ClippingMargin;
			// This is the centre of the widened rectangle relative to the pivot. Pivot 0, width
			// 200, left margin 10 and right margin 30 give 100 + 10 = 110, with half size 120: the
			// span is -10 to 230.
			const double Ox = (0.5 - Pivot.X) * W + (M.Right - M.Left) / 2.0;
			const double Oy = (0.5 - Pivot.Y) * H + (M.Top - M.Bottom) / 2.0;
			Level.Widget = Owner;
			Level.Transform = FTranslationMatrix(FVector(0.0, Ox, Oy)) * Owner->GetClipMatrix();
			Level.HalfSize = FVector2f(static_cast<float>((W + M.Left + M.Right) / 2.0), static_cast<float>((H + M.Bottom + M.Top) / 2.0));
			Level.CornerRadii = Owner->ClippingCornerRadius;
			const FVessaClipMask& Mask = Owner->GetClipMaskInEffect();
			if (Mask.IsEnabled())
			{
				// The level points at the mask and does not copy it, so the gathered levels must
				// be used before the widget, override owner or group changes its mask.
				Level.Mask = &Mask;
				Level.Texture = AsTexture(Mask.GetTextureInUse());
			}
		}
		else
		{
			// A group's mask covers the widget's own rectangle, without its clipping margin or
			// corners: those clip the children, not the composited group.
			const UVessaLayerGroup* Group = Cast<UVessaLayerGroup>(Owner->GetLayerGroup());
			if (!IsLiveInWidgetClip(Group) || !Group->GetGroupMaskInEffect().IsEnabled())
			{
				continue;
			}
			const FVector2D Pivot = Owner->GetPivot();
			const double W = Owner->GetWidth();
			const double H = Owner->GetHeight();
			Level.Widget = Owner;
			Level.Transform = FTranslationMatrix(FVector(0.0, (0.5 - Pivot.X) * W, (0.5 - Pivot.Y) * H)) * Owner->GetClipMatrix();
			Level.HalfSize = FVector2f(static_cast<float>(W / 2.0), static_cast<float>(H / 2.0));
			Level.Mask = &Group->GetGroupMaskInEffect();
			Level.Texture = AsTexture(Level.Mask->GetTextureInUse());
		}
		OutLevels.Add(Level);
	}
	// The two slots go to the outermost textures first. With textured levels A, B, C from inside
	// out, C gets slot 0, B gets slot 1 and A gets none, so nesting another textured clip inside
	// does not move the outer ones.
	int32 NextSlot = 0;
	for (int32 Index = OutLevels.Num() - 1; Index >= 0 && NextSlot < 2; --Index)
	{
		if (OutLevels[Index].Texture)
		{
			OutLevels[Index].TextureSlot = NextSlot++;
		}
	}
}

void UVessaWidget::GatherClipRegions(const FVessaClipNode* Start, UTexture*& OutTexture0, UTexture*& OutTexture1)
{
	OutTexture0 = nullptr;
	OutTexture1 = nullptr;
	TArray<UTexture*, TInlineAllocator<16>> Found;
	int32 Walked = 0;
	for (const FVessaClipNode* Node = Start; Node && Walked < VessaUIClip::MaxLevels; Node = Node->Parent.Get(), ++Walked)
	{
		const UVessaWidget* Owner = Node->Owner.Get();
		if (!IsLiveInWidgetClip(Owner))
		{
			break;
		}
		UTexture* Texture = nullptr;
		if (Node->Kind == FVessaClipNode::KindUnderlay)
		{
			FVessaClipShape Shape;
			if (GetClipShapeOfWidget(Node->Underlay.Get(), Shape))
			{
				Texture = AsTexture(Shape.Texture.Get());
			}
		}
		else
		{
			Texture = AsTexture(Owner->GetClipMaskInEffect().GetTextureInUse());
		}
		Found.Add(Texture);
	}
	// The search starts at the outermost node, the same order in which GatherClipLevels hands out
	// its slots; the two must stay matched for texture 0 and 1 to mean the same thing.
	for (int32 Index = Found.Num() - 1; Index >= 0; --Index)
	{
		if (!Found[Index])
		{
			continue;
		}
		if (!OutTexture0)
		{
			OutTexture0 = Found[Index];
		}
		else
		{
			OutTexture1 = Found[Index];
			break;
		}
	}
}

void UVessaWidget::WriteClipNodeRow(FVessaClipNode& Node)
{
	UVessaWidget* Owner = Node.Owner.Get();
	if (!IsLiveInWidgetClip(Owner))
	{
		return;
	}
	UVessaCanvas* Canvas = Owner->GetRenderCanvas();
	if (!IsLiveInWidgetClip(Canvas))
	{
		return;
	}

	if (Node.Kind == FVessaClipNode::KindUnderlay)
	{
		// The sibling order or the underlay's node may have changed since this node was linked. A
		// mismatch is only marked here for the next RefreshClipNode; the row is still written from
		// the current links.
		UVessaWidget* Underlay = Owner->FindClipToBelowUnderlay();
		const FVessaClipNode* Wanted = (!Underlay || IsOverrideMode(Owner->GetEffectiveClipping(true))) ? nullptr : Underlay->ClipNode.Get();
		if (Underlay != Node.Underlay.Get() || Wanted != Node.Parent.Get())
		{
			Owner->MarkClipDirty(true);
		}
	}

	TArray<FVessaClipLevel> Levels;
	GatherClipLevels(Node, Levels);

	UTexture* Slots[2] = {nullptr, nullptr};
	for (const FVessaClipLevel& Level : Levels)
	{
		if (Level.TextureSlot >= 0)
		{
			Slots[Level.TextureSlot] = Level.Texture;
		}
	}
	// The textures are bound through materials, not through the row, so a changed pair must also
	// refresh the materials of the owner's subtree.
	if (Node.MaskTextures[0].Get() != Slots[0] || Node.MaskTextures[1].Get() != Slots[1])
	{
		Node.MaskTextures[0] = Slots[0];
		Node.MaskTextures[1] = Slots[1];
		Owner->RefreshClipMaterials();
	}

	uint32 Flags = 0;
	int32 LiveNodes = 0;
	const bool bByVessaRenderer = Canvas->IsRenderedByVessaUIRenderer();
	for (const FVessaClipNode* Walk = &Node; Walk && IsLiveInWidgetClip(Walk->Owner.Get()); Walk = Walk->Parent.Get())
	{
		if (++LiveNodes > VessaUIClip::MaxLevels)
		{
			Flags |= FVessaClipNode::DiagnosticChainTooDeep;
			break;
		}
		if (Walk->Kind == FVessaClipNode::KindUnderlay && !bByVessaRenderer)
		{
			FVessaClipShape Shape;
			if (IsLiveInWidgetClip(Walk->Underlay.Get()) && !GetClipShapeOfWidget(Walk->Underlay.Get(), Shape) && !Shape.bNotDrawnYet)
			{
				Flags |= FVessaClipNode::DiagnosticUnderlayWithoutShape;
			}
		}
	}
	// If this node gave no level, for example an underlay without a shape, the first entry belongs
	// to a parent and must not be reported as this node's.
	if (Levels.Num() > 0 && Levels[0].Node == &Node)
	{
		const FVessaClipLevel& Own = Levels[0];
		if (Own.Texture && Own.TextureSlot < 0)
		{
			Flags |= FVessaClipNode::DiagnosticTextureWithoutSlot;
		}
		// A hit test that follows the mask reads texels through SampleMaskTextureOnCpu, which
		// accepts nothing but a UTexture2D.
		if (Own.Mask && Own.Mask->HitTest == EVessaClipMaskHitTest::Mask && Own.Texture && !Cast<UTexture2D>(Own.Texture))
		{
			Flags |= FVessaClipNode::DiagnosticMaskNotReadable;
		}
	}
	Node.DiagnosticFlags = Flags;

	const UVessaWidget* CanvasWidget = Canvas->GetWidget();
	const FMatrix C = IsLiveInWidgetClip(CanvasWidget) ? CanvasWidget->GetWorldTransform().ToMatrixWithScale() : FMatrix();
	TArray<uint8> Bytes;
	bool bWide = false;
	for (const FVessaClipLevel& Level : Levels)
	{
		// With row vectors this takes a point from the canvas widget's space to world space and
		// then into the level's own space, centred on its shape.
		const FMatrix M = C * Level.Transform.Inverse();
		for (int32 K = 0; K < 3; ++K)
		{
			// Each texel holds one column of the matrix, so the dot product of a point (x, y, z,
			// 1) with it yields one local coordinate. The fourth column is not sent.
			AppendTexel(Bytes, static_cast<float>(M.M[0][K]), static_cast<float>(M.M[1][K]), static_cast<float>(M.M[2][K]), static_cast<float>(M.M[3][K]));
		}
		const VessaUIClip::FVessaClipLevelShading Shading = ShadingOf(Level, false);
		// The third value tells whether four block texels follow the radii. A level therefore
		// takes 5 or 9 texels, and its start depends on the levels before it.
		AppendTexel(Bytes, Shading.HalfSize.X, Shading.HalfSize.Y, Shading.bHasBlock ? 1.0f : 0.0f, 1.0f);
		AppendTexel(Bytes, Shading.Radii.X, Shading.Radii.Y, Shading.Radii.Z, Shading.Radii.W);
		if (Shading.bHasBlock)
		{
			bWide = true;
			for (int32 Index = 0; Index < 4; ++Index)
			{
				const float* B = Shading.Block + Index * 4;
				AppendTexel(Bytes, B[0], B[1], B[2], B[3]);
			}
		}
	}
	const int32 RowTexels = bWide ? VessaUIClip::MaskRowTexels : VessaUIClip::PlainRowTexels;
	// Zeros fill the row to its full width, wiping what a longer chain left there earlier. The row
	// widths must hold MaxLevels levels of 5 or 9 texels, or this count would go negative.
	Bytes.AddZeroed(RowTexels * 16 - Bytes.Num());

	// An unchanged row is not queued again. A switch between the narrow and the wide form changes
	// the length and so always passes this test.
	if (Bytes.Num() == Node.LastRowBytes.Num() && std::memcmp(Bytes.GetData(), Node.LastRowBytes.GetData(), Bytes.Num()) == 0)
	{
		return;
	}
	Node.LastRowBytes = Bytes;
	if (UVessaUIDataAsTexture* Texture = Node.DataTexture.Get(); IsLiveInWidgetClip(Texture) && Node.DataRowIndex >= 0)
	{
		Texture->QueueRowUpdate(0, Node.DataRowIndex, Bytes, RowTexels);
	}
}

// Hit test -------------------------------------------------------------------------------------

namespace
{
// A layer group shows its members only through its mask, which it applies when it composites them
// rather than through their clip chains: a point its mask hides is not visible on any of them.
bool IsPointInsideLayerGroupMasks(const UVessaWidget* Widget, const FVector& Value)
{
	int32 Guard = 0;
	// The walk begins at the widget itself, so its own group's mask counts too. The guard ends it
	// after 4096 steps should the parent links ever form a loop.
	for (const UVessaWidget* W = Widget; IsLiveInWidgetClip(W) && Guard < 4096; W = W->GetParent(), ++Guard)
	{
		const UVessaLayerGroup* Group = Cast<UVessaLayerGroup>(W->GetLayerGroup());
		if (!IsLiveInWidgetClip(Group) || !Group->GetGroupMaskInEffect().IsEnabled())
		{
			continue;
		}
		// A node without a data texture takes no row: it only carries the group's level here.
		const FVessaClipNode GroupNode(FVessaClipNode::KindLayerGroup, const_cast<UVessaWidget*>(W), nullptr, nullptr);
		TArray<FVessaClipLevel> Levels;
		// The temporary node has no parent, so this yields at most one level, and its texture, if
		// there is one, gets slot 0.
		UVessaWidget::GatherClipLevels(GroupNode, Levels);
		for (const FVessaClipLevel& Level : Levels)
		{
			const FVector2f P = LevelPoint(Level.Transform, Value);
			const VessaUIClip::FVessaClipLevelShading Shading = ShadingOf(Level, true);
			const UTexture* Texture = Level.Texture;
			const float Coverage = VessaUIClip::LevelCoverage(Shading, P, 0.0f,
				[Texture](int32, const FVector2f& UV, FLinearColor& OutColor) { return SampleMaskTextureOnCpu(Texture, UV, OutColor); });
			// Coverage is a fraction, but a hit is yes or no: at 0.5 the point still counts as
			// visible.
			if (Coverage < 0.5f)
			{
				return false;
			}
		}
	}
	return true;
}
} // namespace

bool UVessaWidget::IsPointVisibleOnClip(FVector Value) const
{
	const FVessaClipNode* Start = ClipNode.Get();
	if (!Start)
	{
		return IsPointInsideLayerGroupMasks(this, Value);
	}
	// GatherClipLevels leaves out underlays that have no usable shape, so the level loop further
	// down would let points outside them through. This separate pass looks for those.
	for (const FVessaClipNode* Node = Start; Node && IsLiveInWidgetClip(Node->Owner.Get()); Node = Node->Parent.Get())
	{
		if (Node->Kind != FVessaClipNode::KindUnderlay)
		{
			continue;
		}
		const UVessaWidget* Underlay = Node->Underlay.Get();
		UVessaCanvas* Canvas = Node->Owner->GetRenderCanvas();
		if (!IsLiveInWidgetClip(Underlay) || !IsLiveInWidgetClip(Canvas) || !Canvas->IsRenderedByVessaUIRenderer())
		{
			continue;
		}
		FVessaClipShape Shape;
		if (!GetClipShapeOfWidget(Underlay, Shape) && !Shape.bNotDrawnYet)
		{
			// An underlay the material cannot follow still bounds the hit by its rectangle.
			const FVector2f P = LevelPoint(Underlay->GetClipMatrix(), Value);
			const FLocalRect R = GetLocalRect(*Underlay, FMargin());
			if (P.X < R.Left || P.X > R.Right || P.Y < R.Bottom || P.Y > R.Top)
			{
				return false;
			}
		}
	}

	TArray<FVessaClipLevel> Levels;
	GatherClipLevels(*Start, Levels);
	if (!IsPointInsideLayerGroupMasks(this, Value))
	{
		return false;
	}
	for (const FVessaClipLevel& Level : Levels)
	{
		// A rectangle whose mask does not ask to be hit-tested is checked by its outline alone, so
		// its transparent parts still take hits. Underlays go through the shading functions.
		const bool bShaded = Level.Node->Kind != FVessaClipNode::KindRect || (Level.Mask && Level.Mask->HitTest == EVessaClipMaskHitTest::Mask);
		if (bShaded)
		{
			const FVector2f P = LevelPoint(Level.Transform, Value);
			const VessaUIClip::FVessaClipLevelShading Shading = ShadingOf(Level, true);
			const UTexture* Texture = Level.Texture;
			const float Coverage = VessaUIClip::LevelCoverage(Shading, P, 0.0f,
				[Texture](int32, const FVector2f& UV, FLinearColor& OutColor) { return SampleMaskTextureOnCpu(Texture, UV, OutColor); });
			if (Coverage < 0.5f)
			{
				return false;
			}
			continue;
		}
		const UVessaWidget* LevelWidget = Level.Widget;
		// GetLocalRect measures from the pivot, so the point must be taken there with the widget's
		// plain matrix. Level.Transform is centred on the rectangle and would shift the result.
		const FVector2f P = LevelPoint(LevelWidget->GetClipMatrix(), Value);
		if (!IsInsideRoundedRect(GetLocalRect(*LevelWidget, LevelWidget->ClippingMargin), LevelWidget->ClippingCornerRadius, P))
		{
			return false;
		}
	}
	return true;
}
