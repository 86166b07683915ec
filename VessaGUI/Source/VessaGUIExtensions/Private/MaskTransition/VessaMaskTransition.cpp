/*
 * Reveals or hides a widget through a clip mask whose threshold moves with Progress from 0 to 1.
 * Setters and tweener callbacks store a value and call Refresh, which has BuildMask turn the
 * settings and the widget's size into a mask and then installs, updates or removes it.
 * InstalledMask, InstalledOn and bMaskInstalled record what the widget holds, and RunningTweener
 * what drives Progress. The static helpers build cross-fades and full-screen transitions from the
 * same steps.
 */
#include "MaskTransition/VessaMaskTransition.h"

#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Library/VessaUIBPLibrary.h"
#include "MaskTransition/VessaMaskTransitionOrder.h"
#include "Math/Float16.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "Templates/TypeHash.h"
#include "UObject/UObjectGlobals.h"
#include "VessaCallTweeners.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweenEase.h"
#include "VessaTweener.h"
#include "VessaUIClipShading.h"
#include "Visuals/VessaTexture.h"

#include <cmath>
#include <limits>

namespace VessaMaskTransitionImpl
{
constexpr float Pi = 3.14159265358979323846f;

// Pattern coordinates of a point given in pixels from the rectangle's centre: the pattern runs
// along the angle and spans the rectangle's extent in that direction.
FVector2D MapToPatternUV(const FVector2D& P, float W, float H, float AngleRadians, const FVector2D& Scale, const FVector2D& Offset)
{
	const double C = std::cos(AngleRadians);
	const double S = std::sin(AngleRadians);
	// The divisor is the rectangle's extent along the pattern's axis, so the edges map to 0 and 1.
	// For 200 by 100 at angle 0, P.X = 100 gives 100 / 200 + 0.5 = 1; at 90 degrees the extent is
	// 100 and P.Y = 50 gives 1. The lower bound prevents a division by zero.
	const double U = (P.X * C + P.Y * S) / FMath::Max((W * FMath::Abs(C) + H * FMath::Abs(S)) * Scale.X, 1e-4) + Offset.X + 0.5;
	const double V = (P.Y * C - P.X * S) / FMath::Max((H * FMath::Abs(C) + W * FMath::Abs(S)) * Scale.Y, 1e-4) + Offset.Y + 0.5;
	return FVector2D(U, V);
}

// The offset that puts the pattern's centre on the component's centre point.
FVector2D OffsetFromCentre(const FVector2D& Centre, float W, float H, float AngleRadians, const FVector2D& Scale)
{
	const FVector2D C((Centre.X - 0.5) * W, (Centre.Y - 0.5) * H);
	const FVector2D UV = MapToPatternUV(C, W, H, AngleRadians, Scale, FVector2D(0, 0));
	// Without an offset the point maps to 0.5 plus some distance, and this returns that distance
	// negated. At angle 0 and scale 1, Centre.X = 0.75 on a width of 200 is pixel 50, maps to 0.75
	// and yields -0.25.
	return FVector2D(0.5 - UV.X, 0.5 - UV.Y);
}

float PatternAt(EVessaClipMaskPattern Pattern, const FVector2D& UV)
{
	// The cast relies on both enums numbering their patterns alike.
	return VessaUIClip::PatternValue(VessaUIClip::EMaskPattern(uint8(Pattern)), float(UV.X), float(UV.Y), 1.0f, 0);
}

// An unset ease function means linear progress.
float EaseOf(const FVessaEaseFunction& Ease, float T) { return Ease ? Ease(1.0f, 0.0f, T, 1.0f) : T; }

// Lets both halves of the value count in the hash. A small non-negative value is unchanged, as its
// high half is 0; -1 becomes 0xFFFFFFE8.
uint32 FoldToWord(int64 Value)
{
	const uint64 Bits = uint64(Value);
	return uint32(Bits) + 23u * uint32(Bits >> 32);
}

// Null when the values do not fill the texture exactly, which keeps the copy loop within the mip.
// The checker order asks for bNearestWrap because it is tiled and its cells must not blend; the
// other orders are stretched once, so they are filtered and clamped.
UTexture2D* CreateOrderTexture(int32 Width, int32 Height, const TArray<float>& Values, bool bNearestWrap)
{
	if (Width <= 0 || Height <= 0 || Values.Num() != Width * Height)
	{
		return nullptr;
	}
	UPackage* Transient = GetTransientPackage();
	const FName Name = MakeUniqueObjectName(Transient, UTexture2D::StaticClass(), FName(TEXT("VessaMaskTransitionOrder")));
	UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, PF_R16F, Name);
	if (!Texture)
	{
		return nullptr;
	}
	// The texels are numbers to compare with a threshold, not colours, so no gamma conversion may
	// touch them.
	Texture->SRGB = false;
	Texture->Filter = bNearestWrap ? TF_Nearest : TF_Bilinear;
	Texture->AddressX = bNearestWrap ? TA_Wrap : TA_Clamp;
	Texture->AddressY = Texture->AddressX;
	FFloat16* Texels = static_cast<FFloat16*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 I = 0; I < Values.Num(); ++I)
	{
		Texels[I] = FFloat16(Values[I]);
	}
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	Texture->UpdateResource();
	return Texture;
}

void KillTweener(UVessaTweener* Tweener)
{
	if (IsValid(Tweener))
	{
		Tweener->Kill(false);
	}
}
} // namespace VessaMaskTransitionImpl

namespace MTI = VessaMaskTransitionImpl;

// Nothing here needs polling: Progress comes from setters and tweener callbacks, and a new size
// arrives through OnDimensionsChanged.
UVessaMaskTransition::UVessaMaskTransition()
{
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

// Settings -----------------------------------------------------------------------------------

void UVessaMaskTransition::SetProgress(float Value) { ApplyProgress(Value); }

void UVessaMaskTransition::ApplyProgress(float Value)
{
	// Clamping before the comparison means that an ease overshooting either end causes no further
	// Refresh once that end is reached.
	const float Clamped = FMath::Clamp(Value, 0.0f, 1.0f);
	if (Progress != Clamped)
	{
		Progress = Clamped;
		Refresh();
	}
}

void UVessaMaskTransition::SetPreset(EVessaMaskTransitionPreset Value)
{
	if (Preset != Value)
	{
		Preset = Value;
		Refresh();
	}
}

void UVessaMaskTransition::SetInvert(bool Value)
{
	if (bInvert != Value)
	{
		bInvert = Value;
		Refresh();
	}
}

void UVessaMaskTransition::SetReverse(bool Value)
{
	if (bReverse != Value)
	{
		bReverse = Value;
		Refresh();
	}
}

void UVessaMaskTransition::SetEnabled(bool Value)
{
	if (bEnabled != Value)
	{
		bEnabled = Value;
		Refresh();
	}
}

// Refreshes without comparing first, as Refresh returns early when the resulting mask is equal.
void UVessaMaskTransition::SetSoftness(float Value)
{
	Softness = FMath::Clamp(Value, 0.0f, 0.5f);
	Refresh();
}

void UVessaMaskTransition::SetCentre(FVector2D Value)
{
	Centre = Value;
	Refresh();
}

void UVessaMaskTransition::SetAngle(float Value)
{
	Angle = Value;
	Refresh();
}

void UVessaMaskTransition::SetCount(int32 Value)
{
	Count = FMath::Clamp(Value, 1, MaxCount);
	Refresh();
}

void UVessaMaskTransition::SetGrain(float Value)
{
	Grain = FMath::Max(Value, 1.0f);
	Refresh();
}

void UVessaMaskTransition::SetSeed(int32 Value)
{
	Seed = FMath::Max(Value, 0);
	Refresh();
}

void UVessaMaskTransition::SetTexture(UTexture* Value, EVessaClipMaskChannel InChannel)
{
	Texture = Value;
	Channel = InChannel;
	Refresh();
}

// With bInvert set, Progress counts towards hidden: 0 is fully shown and 1 fully hidden. The form
// !(Progress > 0) also takes in NaN, for which a "<=" test would be false.
bool UVessaMaskTransition::IsFullyShown() const { return bInvert ? !(Progress > 0.0f) : Progress >= 1.0f; }

bool UVessaMaskTransition::IsFullyHidden() const { return bInvert ? Progress >= 1.0f : !(Progress > 0.0f); }

// The mask ---------------------------------------------------------------------------------

FVessaClipMask UVessaMaskTransition::HideAllMask()
{
	FVessaClipMask Mask;
	Mask.Source = EVessaClipMaskSource::Procedural;
	// Above every pattern value: nothing passes, not even at the soft edge.
	Mask.Threshold = 4.0f;
	Mask.Softness = 0.0f;
	// Set whatever bHitTestMask says, unlike in BuildMask.
	Mask.HitTest = EVessaClipMaskHitTest::Mask;
	return Mask;
}

// Fully shown means no mask at all. Fully hidden, or a mask that cannot be built, means
// HideAllMask, so a widget without a size stays hidden instead of showing up whole.
void UVessaMaskTransition::Refresh()
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget || !IsRegistered() || !bEnabled || IsFullyShown())
	{
		TakeMaskOff();
		return;
	}
	FVessaClipMask Mask;
	if (IsFullyHidden() || !BuildMask(Widget->GetWidth(), Widget->GetHeight(), Mask))
	{
		Mask = HideAllMask();
	}
	if (bMaskInstalled && InstalledOn.Get() == Widget)
	{
		if (Mask == InstalledMask)
		{
			return;
		}
		// Has to be worked out before InstalledMask is overwritten. The widget was given that
		// member's address, so new values are written in place and then announced.
		const bool bTextureChanged = Mask.GetTextureInUse() != InstalledMask.GetTextureInUse();
		InstalledMask = Mask;
		Widget->RefreshClipMaskOverride(bTextureChanged);
		return;
	}
	TakeMaskOff();
	InstalledMask = Mask;
	Widget->SetClipMaskOverride(this, &InstalledMask);
	InstalledOn = Widget;
	bMaskInstalled = true;
}

// Clears the override on the widget it was installed on, which need not be the one GetWidget
// returns now. With nothing installed it has no effect on any widget.
void UVessaMaskTransition::TakeMaskOff()
{
	if (bMaskInstalled)
	{
		if (UVessaWidget* Widget = InstalledOn.Get())
		{
			Widget->SetClipMaskOverride(this, nullptr);
		}
	}
	bMaskInstalled = false;
	InstalledOn.Reset();
}

bool UVessaMaskTransition::BuildMask(float W, float H, FVessaClipMask& OutMask)
{
	OutMask = FVessaClipMask();
	// Written as a negated ">" so that a NaN size is refused along with zero and negative ones.
	if (!(W > 0.0f) || !(H > 0.0f))
	{
		return false;
	}
	EVessaMaskTransitionPreset Use = Preset;
	// Without a texture this preset plays as a wipe; otherwise the texture check further down
	// would fail and hide the widget.
	if (Use == EVessaMaskTransitionPreset::Texture && !Texture)
	{
		Use = EVessaMaskTransitionPreset::Wipe;
	}
	const float Theta = Angle * MTI::Pi / 180.0f;
	float Lo = 0.0f;
	float Hi = 1.0f;
	bool bGridRange = false;
	switch (Use)
	{
	case EVessaMaskTransitionPreset::Wipe:
		OutMask.Source = EVessaClipMaskSource::Procedural;
		OutMask.Pattern = EVessaClipMaskPattern::Linear;
		OutMask.Rotation = Angle;
		break;
	case EVessaMaskTransitionPreset::Clock:
		OutMask.Source = EVessaClipMaskSource::Procedural;
		OutMask.Pattern = EVessaClipMaskPattern::Angular;
		OutMask.Rotation = Angle;
		OutMask.Offset = MTI::OffsetFromCentre(Centre, W, H, Theta, OutMask.Scale);
		break;
	case EVessaMaskTransitionPreset::Iris:
	case EVessaMaskTransitionPreset::Diamond:
		OutMask.Source = EVessaClipMaskSource::Procedural;
		OutMask.Pattern = Use == EVessaMaskTransitionPreset::Iris ? EVessaClipMaskPattern::Radial : EVessaClipMaskPattern::Diamond;
		// Scaling V by W / H makes both axes divide by W, so a circle stays round: at 200 by 100
		// the V divisor is 100 * 2 = 200.
		OutMask.Scale = FVector2D(1.0, W / H);
		OutMask.Offset = MTI::OffsetFromCentre(Centre, W, H, 0.0f, OutMask.Scale);
		bGridRange = true;
		break;
	case EVessaMaskTransitionPreset::Blinds:
		OutMask.Source = EVessaClipMaskSource::Procedural;
		OutMask.Pattern = EVessaClipMaskPattern::Blinds;
		OutMask.Frequency = float(FMath::Max(Count, 1));
		OutMask.Rotation = Angle;
		break;
	case EVessaMaskTransitionPreset::Checker:
	{
		OutMask.Source = EVessaClipMaskSource::Texture;
		OutMask.Texture = GetOrderTexture(W, H);
		OutMask.Channel = EVessaClipMaskChannel::Red;
		OutMask.Fill = EVessaClipMaskFill::Tile;
		// W / Count is the width of a cell in pixels, and dividing by CheckerCell makes that
		// pixels per texel. A width of 400 with Count 8 gives cells of 50 pixels, square because
		// both axes share S.
		const double S = W / double(FMath::Max(Count, 1)) / double(VessaMaskTransitionOrder::CheckerCell);
		OutMask.Scale = FVector2D(S, S);
		break;
	}
	case EVessaMaskTransitionPreset::Dissolve:
		OutMask.Source = EVessaClipMaskSource::Procedural;
		OutMask.Pattern = EVessaClipMaskPattern::Noise;
		OutMask.Seed = Seed;
		OutMask.Scale = FVector2D(1.0, W / H);
		// Grain is a size in pixels, so a width of 400 with Grain 8 gives a frequency of 50. A
		// grain wider than the widget is held at 1.
		OutMask.Frequency = FMath::Max(W / FMath::Max(Grain, 1.0f), 1.0f);
		break;
	case EVessaMaskTransitionPreset::Ink:
	case EVessaMaskTransitionPreset::Shatter:
		OutMask.Source = EVessaClipMaskSource::Texture;
		OutMask.Texture = GetOrderTexture(W, H);
		OutMask.Channel = EVessaClipMaskChannel::Red;
		OutMask.Fill = EVessaClipMaskFill::Stretch;
		break;
	case EVessaMaskTransitionPreset::Texture:
		OutMask.Source = EVessaClipMaskSource::Texture;
		OutMask.Texture = Texture;
		OutMask.Channel = Channel;
		OutMask.Fill = EVessaClipMaskFill::Stretch;
		break;
	}
	if (bGridRange)
	{
		// The edge starts exactly at the centre and ends exactly at the farthest visible point.
		Lo = std::numeric_limits<float>::infinity();
		Hi = -std::numeric_limits<float>::infinity();
		auto Include = [&](const FVector2D& P) {
			const float Value = MTI::PatternAt(OutMask.Pattern, MTI::MapToPatternUV(P, W, H, 0.0f, OutMask.Scale, OutMask.Offset));
			Lo = FMath::Min(Lo, Value);
			Hi = FMath::Max(Hi, Value);
		};
		for (int32 I = 0; I <= 16; ++I)
		{
			for (int32 J = 0; J <= 16; ++J)
			{
				Include(FVector2D((J / 16.0 - 0.5) * W, (I / 16.0 - 0.5) * H));
			}
		}
		// The centre may fall between grid points, so it is sampled as well. One outside the
		// rectangle is moved to the nearest point on its edge.
		Include(FVector2D((FMath::Clamp(Centre.X, 0.0, 1.0) - 0.5) * W, (FMath::Clamp(Centre.Y, 0.0, 1.0) - 0.5) * H));
	}
	if (OutMask.Source == EVessaClipMaskSource::Texture && !OutMask.Texture)
	{
		return false;
	}
	// G is the largest and F the smallest value in the direction the mask runs. T falls from G + L
	// at progress 0 to F - L at 1, so the soft edge lies outside the range at both ends. For a
	// range of 0 to 1 and Softness 0.1, T goes from 1.1 through 0.5 at half way to -0.1.
	const float G = bReverse ? Hi : 1.0f - Lo;
	const float F = bReverse ? Lo : 1.0f - Hi;
	const float L = FMath::Max((G - F) * Softness, 1e-4f);
	const float T = G + L - FMath::Clamp(Progress, 0.0f, 1.0f) * (G - F + 2.0f * L);
	// Mirroring the threshold and flipping the direction passes the complement of the plain mask
	// at the same Progress, which lets the two sides of CrossFade meet along one edge.
	OutMask.Threshold = bInvert ? 1.0f - T : T;
	OutMask.Softness = L;
	OutMask.bReverse = bInvert ? bReverse : !bReverse;
	OutMask.bInvert = false;
	// Masks from a texture are hit-tested by bounds, even when bHitTestMask is set.
	OutMask.HitTest = bHitTestMask && OutMask.Source == EVessaClipMaskSource::Procedural ? EVessaClipMaskHitTest::Mask : EVessaClipMaskHitTest::Bounds;
	return true;
}

UTexture2D* UVessaMaskTransition::GetOrderTexture(float W, float H)
{
	const bool bChecker = Preset == EVessaMaskTransitionPreset::Checker;
	if (!bChecker && Preset != EVessaMaskTransitionPreset::Ink && Preset != EVessaMaskTransitionPreset::Shatter)
	{
		return nullptr;
	}
	const float Aspect = H > 0.0f ? W / H : 1.0f;
	// The checker order depends on no setting, so the preset alone serves as its key.
	int32 Key = int32(Preset);
	if (!bChecker)
	{
		uint32 Hash = uint32(Preset);
		// Rounding to hundredths keeps small size changes from rebuilding the texture: 1920 by
		// 1080 and 1921 by 1080 both give 178.
		Hash = HashCombineFast(Hash, uint32(int32(std::lround(Aspect * 100.0f))));
		Hash = HashCombineFast(Hash, MTI::FoldToWord(std::llround(Centre.X * 1000.0)));
		Hash = HashCombineFast(Hash, MTI::FoldToWord(std::llround(Centre.Y * 1000.0)));
		Hash = HashCombineFast(Hash, uint32(Seed));
		// Count shapes only the shatter order, so changing it does not rebuild the ink texture.
		Hash = HashCombineFast(Hash, uint32(Preset == EVessaMaskTransitionPreset::Shatter ? Count : 0));
		Key = int32(Hash);
	}
	// Only the latest texture is kept, so going back to earlier settings builds it anew. A failed
	// creation leaves null and is tried again on the next call.
	if (OrderTexture && Key == OrderTextureKey)
	{
		return OrderTexture;
	}
	TArray<float> Values;
	int32 Size = 0;
	switch (Preset)
	{
	case EVessaMaskTransitionPreset::Checker:
		VessaMaskTransitionOrder::BuildCheckerOrder(Values);
		Size = VessaMaskTransitionOrder::CheckerSize;
		break;
	case EVessaMaskTransitionPreset::Ink:
		VessaMaskTransitionOrder::BuildInkOrder(Centre, Aspect, Seed, Values);
		Size = VessaMaskTransitionOrder::InkSize;
		break;
	// Only Shatter gets here, as the check at the top has returned for the presets not named
	// above.
	default:
		VessaMaskTransitionOrder::BuildShatterOrder(Centre, Aspect, Seed, Count, Values);
		Size = VessaMaskTransitionOrder::ShatterSize;
		break;
	}
	OrderTexture = MTI::CreateOrderTexture(Size, Size, Values, bChecker);
	OrderTextureKey = Key;
	return OrderTexture;
}

// Playback ---------------------------------------------------------------------------------

void UVessaMaskTransition::KillRunningTweener()
{
	UVessaTweener* Tweener = RunningTweener.Get();
	// Cleared before the kill, so code that runs during it and comes back here finds no running
	// tweener.
	RunningTweener.Reset();
	MTI::KillTweener(Tweener);
}

void UVessaMaskTransition::Stop() { KillRunningTweener(); }

// Applies InFrom at once, so the old progress does not stay visible until the first update. Null
// means no tweener could be made and InTo is already applied; a caller waiting for completion has
// to handle that itself.
UVessaTweener* UVessaMaskTransition::PlayFromTo(float InFrom, float InTo, float InDuration, EVessaTweenEase InEase)
{
	KillRunningTweener();
	ApplyProgress(InFrom);
	UVessaTweenerVirtual* Tweener = UVessaTweenBPLibrary::CreateVirtualTweener(this, FMath::Max(InDuration, 0.0f));
	if (!Tweener)
	{
		ApplyProgress(InTo);
		return nullptr;
	}
	Tweener->SetDelay(0.0f);
	FVessaEaseFunction Ease = MakeEaseFunction(InEase);
	// Bound weakly, so it does nothing once the component is gone. From 0.2 to 1 with an eased
	// value of 0.5, progress is 0.2 + 0.8 * 0.5 = 0.6.
	Tweener->onUpdateDelegate.AddWeakLambda(this, [this, InFrom, InTo, Ease](float T) { ApplyProgress(InFrom + (InTo - InFrom) * MTI::EaseOf(Ease, T)); });
	Tweener->onCompleteDelegate.AddWeakLambda(this, [this, InTo]() { ApplyProgress(InTo); });
	RunningTweener = Tweener;
	return Tweener;
}

// Starts from the current Progress, so turning round half way causes no jump. The full InDuration
// is spent on whatever distance is left.
UVessaTweener* UVessaMaskTransition::PlayForward(float InDuration, EVessaTweenEase InEase) { return PlayFromTo(Progress, 1.0f, InDuration, InEase); }

UVessaTweener* UVessaMaskTransition::PlayBackward(float InDuration, EVessaTweenEase InEase) { return PlayFromTo(Progress, 0.0f, InDuration, InEase); }

UVessaMaskTransition* UVessaMaskTransition::FindOrAdd(UVessaWidget* InWidget)
{
	// A destroyed widget that is still rooted is not yet garbage, but it takes no new component.
	if (!IsValid(InWidget) || InWidget->GetLifecycleState() == EVessaWidgetLifecycleState::Destroyed)
	{
		return nullptr;
	}
	if (UVessaMaskTransition* Found = InWidget->GetComponent<UVessaMaskTransition>())
	{
		return Found;
	}
	return InWidget->AddComponent<UVessaMaskTransition>();
}

// One tweener drives both widgets, InFrom inverted and InTo plain; if one is missing, the other
// plays alone. InFrom's component keeps bInvert set afterwards, so a later PlayBackward shows it
// again.
UVessaTweener* UVessaMaskTransition::CrossFade(UVessaWidget* InFrom, UVessaWidget* InTo, EVessaMaskTransitionPreset InPreset, float InDuration,
	EVessaTweenEase InEase)
{
	UVessaMaskTransition* A = FindOrAdd(InFrom);
	UVessaMaskTransition* B = FindOrAdd(InTo);
	if (!A && !B)
	{
		return nullptr;
	}
	for (UVessaMaskTransition* Each : {A, B})
	{
		if (Each)
		{
			Each->KillRunningTweener();
			// Written to the field and not through SetPreset, so that no Refresh runs before the
			// remaining settings are in place.
			Each->Preset = InPreset;
		}
	}
	if (A)
	{
		if (B)
		{
			// Both masks need the same geometry for their edges to coincide, so B's settings
			// replace those made on A.
			A->Softness = B->Softness;
			A->bReverse = B->bReverse;
			A->Centre = B->Centre;
			A->Angle = B->Angle;
			A->Count = B->Count;
			A->Grain = B->Grain;
			A->Seed = B->Seed;
			A->Texture = B->Texture;
			A->Channel = B->Channel;
		}
		A->bInvert = true;
		A->Progress = 0.0f;
		A->Refresh();
	}
	if (B)
	{
		B->bInvert = false;
		B->Progress = 0.0f;
		B->Refresh();
	}
	// Held weakly because either component may be gone by the time the tweener calls back.
	TWeakObjectPtr<UVessaMaskTransition> WeakA = A;
	TWeakObjectPtr<UVessaMaskTransition> WeakB = B;
	auto SetBoth = [WeakA, WeakB](float Value) {
		for (const TWeakObjectPtr<UVessaMaskTransition>& Weak : {WeakA, WeakB})
		{
			if (UVessaMaskTransition* Each = Weak.Get())
			{
				Each->ApplyProgress(Value);
			}
		}
	};
	UVessaTweenerVirtual* Tweener = UVessaTweenBPLibrary::CreateVirtualTweener(B ? B : A, FMath::Max(InDuration, 0.0f));
	if (!Tweener)
	{
		SetBoth(1.0f);
		return nullptr;
	}
	FVessaEaseFunction Ease = MakeEaseFunction(InEase);
	Tweener->onUpdateDelegate.AddLambda([SetBoth, Ease](float T) { SetBoth(MTI::EaseOf(Ease, T)); });
	Tweener->onCompleteDelegate.AddLambda([SetBoth]() { SetBoth(1.0f); });
	for (UVessaMaskTransition* Each : {A, B})
	{
		if (Each)
		{
			// Both hold the same tweener, so Stop or a new playback on either one ends the fade
			// for both.
			Each->RunningTweener = Tweener;
		}
	}
	return Tweener;
}

// Covers the screen with a coloured layer, calls OnCovered, holds, uncovers and calls OnFinished.
// Null with neither event called means the layer could not be set up; null after both means there
// was no tweener and the layer is already off the viewport.
UVessaMaskTransition* UVessaMaskTransition::PlayScreenTransition(UObject* WorldContextObject, EVessaMaskTransitionPreset InPreset,
	float InCoverSeconds, float InHoldSeconds, float InUncoverSeconds, FVessaScreenTransitionEvent OnCovered, FVessaScreenTransitionEvent OnFinished,
	FLinearColor InColour, int32 InSortOrder)
{
	UWorld* World = GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull) : nullptr;
	UVessaScreenUISubsystem* Screen = World ? UVessaScreenUISubsystem::GetForWorld(World) : nullptr;
	if (!Screen)
	{
		return nullptr;
	}
	UVessaWidget* Widget = UVessaUIBPLibrary::ConstructWidget(World, TEXT("ScreenTransition"), UVessaTexture::StaticClass());
	if (!Widget)
	{
		return nullptr;
	}
	if (UVessaTexture* Layer = Cast<UVessaTexture>(Widget->GetVisual()))
	{
		Layer->SetColor(InColour.ToFColor(true));
	}
	UVessaMaskTransition* Transition = Widget->AddComponent<UVessaMaskTransition>();
	if (!Transition)
	{
		// Nothing would ever take the layer down again.
		Widget->DestroyWidget();
		return nullptr;
	}
	// Stored before the layer joins the viewport, so that a refresh on the way there already hides
	// it.
	Transition->Progress = 0.0f;
	Transition->Preset = InPreset;
	Screen->AddToViewport(Widget, InSortOrder);
	Transition->Refresh();

	TWeakObjectPtr<UVessaWidget> WeakWidget = Widget;
	TWeakObjectPtr<UVessaScreenUISubsystem> WeakScreen = Screen;
	auto TakeOffViewport = [WeakWidget, WeakScreen]() {
		UVessaScreenUISubsystem* S = WeakScreen.Get();
		UVessaWidget* W = WeakWidget.Get();
		if (S && W)
		{
			S->RemoveFromViewport(W);
		}
	};
	UVessaTweener* Cover = Transition->PlayFromTo(0.0f, 1.0f, InCoverSeconds, EVessaTweenEase::InOutSine);
	if (!Cover)
	{
		OnCovered.ExecuteIfBound();
		TakeOffViewport();
		OnFinished.ExecuteIfBound();
		return nullptr;
	}
	TWeakObjectPtr<UVessaMaskTransition> WeakTransition = Transition;
	Cover->onCompleteDelegate.AddLambda([WeakTransition, TakeOffViewport, OnCovered, OnFinished, InHoldSeconds, InUncoverSeconds]() {
		// Called before the weak pointer is read, because the handler may itself bring down the
		// layer, for example by changing the level. OnFinished is still called in that case.
		OnCovered.ExecuteIfBound();
		UVessaMaskTransition* Self = WeakTransition.Get();
		if (!IsValid(Self))
		{
			OnFinished.ExecuteIfBound();
			return;
		}
		// Progress 1 uninverted and Progress 0 inverted are both fully shown, so the switch cannot
		// be seen. The fields are written directly and refreshed once, since a Refresh between the
		// two would hide the layer for a moment.
		Self->Progress = 0.0f;
		Self->bInvert = true;
		Self->Refresh();
		UVessaTweener* Uncover = Self->PlayFromTo(0.0f, 1.0f, InUncoverSeconds, EVessaTweenEase::InOutSine);
		if (!Uncover)
		{
			TakeOffViewport();
			OnFinished.ExecuteIfBound();
			return;
		}
		// The hold is simply the second tweener's delay, replacing the zero that PlayFromTo set.
		Uncover->SetDelay(FMath::Max(InHoldSeconds, 0.0f));
		Uncover->onCompleteDelegate.AddLambda([TakeOffViewport, OnFinished]() {
			TakeOffViewport();
			OnFinished.ExecuteIfBound();
		});
	});
	return Transition;
}

// Lifecycle --------------------------------------------------------------------------------

void UVessaMaskTransition::OnRegister()
{
	Super::OnRegister();
	// Refresh installs nothing on an unregistered component, so settings made earlier get their
	// mask here.
	Refresh();
}

void UVessaMaskTransition::OnUnregister()
{
	// The tweener goes first, so that it no longer drives Progress when the mask is taken off.
	KillRunningTweener();
	TakeMaskOff();
	Super::OnUnregister();
}

void UVessaMaskTransition::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
	// The pivot does not enter into the mask, while width and height set its scale, offset and
	// order texture.
	if (WidthChanged || HeightChanged)
	{
		Refresh();
	}
}
