// The widget's animated setters. Each hands a getter and a setter bound weakly to the widget to
// the tween library, then claims the property's key so that the newest tween of a property
// replaces the older ones when it starts.
#include "Core/VessaCanvas.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "Templates/SharedPointer.h"
#include "VessaTweenBPLibrary.h"

namespace
{
// The property keys: overlapping bits make a newer tween replace an older one.
namespace EWidgetTweenKey
{
// Each bit stands for a part that can be animated on its own. Location is 0x7 and
// AnchoredPositionTo claims 0x6, so that one competes with LocalPositionYTo (0x2) but runs
// alongside LocalPositionXTo (0x1).
constexpr uint64 LocationX = 0x1;
constexpr uint64 LocationY = 0x2;
constexpr uint64 LocationZ = 0x4;
constexpr uint64 Location = LocationX | LocationY | LocationZ;
// Local and world rotation share this one bit, because both end up writing the relative rotation.
constexpr uint64 Rotation = 0x8;
constexpr uint64 Scale = 0x10;
constexpr uint64 RenderOpacity = 0x20;
constexpr uint64 Width = 0x40;
constexpr uint64 Height = 0x80;
constexpr uint64 RenderTranslationX = 0x100;
// Covers Y and Z of the render translation together; X has its own bit, so a 2D offset does not
// claim the depth.
constexpr uint64 RenderOffset = 0x200;
constexpr uint64 RenderScale = 0x400;
constexpr uint64 RenderAngle = 0x800;
// Pitch and yaw stand apart from RenderAngle, which is the roll, so that RenderAngleTo claims only
// what it writes.
constexpr uint64 RenderPitchYaw = 0x1000;
}

// Common last step of the tween methods. A null tweener is handed straight back, so callers can
// wrap the library call without a test of their own and return null to their caller.
UVessaTweener* Configure(UVessaWidget* Widget, UVessaTweener* Tweener, uint64 Key, float Delay, EVessaTweenEase Ease)
{
	if (!Tweener) return nullptr;
	Tweener->SetReplaceTarget(Widget, Key);
	Tweener->SetEase(Ease);
	Tweener->SetDelay(Delay);
	UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(Widget, Tweener);
	return Tweener;
}

// A getter and a setter of the value type, bound weakly to the widget.
template <typename DelegateType, typename FunctorType>
DelegateType Bind(UVessaWidget* Widget, FunctorType&& Functor)
{
	// The lambdas capture a raw widget pointer. A weak lambda counts as unbound once the widget is
	// gone, so an outstanding tween does not run the captured code on a destroyed object.
	return DelegateType::CreateWeakLambda(Widget, std::forward<FunctorType>(Functor));
}

// Takes the vector by value, so the caller's own vector stays unchanged and the altered copy can
// go straight to a setter.
FVector WithComponent(FVector V, int32 Axis, double Value)
{
	V[Axis] = Value;
	return V;
}
}

// Picks the pause and time-dilation settings by where the widget is shown. The root canvas
// decides, not the nearest one, so a nested canvas follows the screen or world it belongs to.
void UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(UVessaWidget* Widget, UVessaTweener* Tweener)
{
	if (!Tweener) return;
	// World space is the fallback: a widget without a valid canvas or root canvas gets the
	// world-space settings.
	bool bScreenSpace = false;
	if (::IsValid(Widget))
	{
		UVessaCanvas* Canvas = Widget->GetRenderCanvas();
		UVessaCanvas* Root = ::IsValid(Canvas) ? Canvas->GetRootCanvas() : nullptr;
		bScreenSpace = ::IsValid(Root) && Root->IsScreenSpaceOverlay();
	}
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	Tweener->SetAffectByGamePause(bScreenSpace ? Settings->bScreenSpaceUIAffectByGamePause : Settings->bWorldSpaceUIAffectByGamePause);
	Tweener->SetAffectByTimeDilation(bScreenSpace ? Settings->bScreenSpaceUIAffectByTimeDilation : Settings->bWorldSpaceUIAffectByTimeDilation);
}

// Anchors and size -----------------------------------------------------------------------------

UVessaTweener* UVessaWidget::AnchoredPositionTo(FVector2D endValue, float duration, float delay, EVessaTweenEase ease)
{
	// The anchored position is the widget's place in its YZ plane, so the tween claims location Y
	// and Z. It replaces, and is replaced by, local or world location tweens that touch either
	// axis.
	return Configure(this,
		UVessaTweenBPLibrary::Vector2To(this, Bind<FVessaTweenVector2GetterFunction>(this, [this]() { return AnchorData.AnchoredPosition; }),
			Bind<FVessaTweenVector2SetterFunction>(this, [this](const FVector2D& V) { SetAnchoredPosition(V); }), endValue, duration),
		EWidgetTweenKey::LocationY | EWidgetTweenKey::LocationZ, delay, ease);
}

UVessaTweener* UVessaWidget::SizeDeltaTo(FVector2D endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Claims width and height as one tween. Starting WidthTo during it therefore overlaps on 0x40
	// and replaces the whole size tween, height included.
	return Configure(this,
		UVessaTweenBPLibrary::Vector2To(this, Bind<FVessaTweenVector2GetterFunction>(this, [this]() { return AnchorData.SizeDelta; }),
			Bind<FVessaTweenVector2SetterFunction>(this, [this](const FVector2D& V) { SetSizeDelta(V); }), endValue, duration),
		EWidgetTweenKey::Width | EWidgetTweenKey::Height, delay, ease);
}

UVessaTweener* UVessaWidget::HorizontalAnchoredPositionTo(float endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Claims location Y alone, so it can run beside VerticalAnchoredPositionTo, each with its own
	// duration and ease.
	return Configure(this,
		UVessaTweenBPLibrary::FloatTo(this, Bind<FVessaTweenFloatGetterFunction>(this, [this]() { return GetHorizontalAnchoredPosition(); }),
			Bind<FVessaTweenFloatSetterFunction>(this, [this](float V) { SetHorizontalAnchoredPosition(V); }), endValue, duration),
		EWidgetTweenKey::LocationY, delay, ease);
}

UVessaTweener* UVessaWidget::VerticalAnchoredPositionTo(float endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Vertical in the widget's plane is the Z axis, hence the LocationZ key.
	return Configure(this,
		UVessaTweenBPLibrary::FloatTo(this, Bind<FVessaTweenFloatGetterFunction>(this, [this]() { return GetVerticalAnchoredPosition(); }),
			Bind<FVessaTweenFloatSetterFunction>(this, [this](float V) { SetVerticalAnchoredPosition(V); }), endValue, duration),
		EWidgetTweenKey::LocationZ, delay, ease);
}

UVessaTweener* UVessaWidget::WidthTo(float endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Goes through the width getter and setter instead of the raw size delta, so the end value is
	// a real width whatever the anchors are.
	return Configure(this,
		UVessaTweenBPLibrary::FloatTo(this, Bind<FVessaTweenFloatGetterFunction>(this, [this]() { return GetWidth(); }),
			Bind<FVessaTweenFloatSetterFunction>(this, [this](float V) { SetWidth(V); }), endValue, duration),
		EWidgetTweenKey::Width, delay, ease);
}

UVessaTweener* UVessaWidget::HeightTo(float endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Has a bit apart from the width, so both can be animated at once with different timings.
	return Configure(this,
		UVessaTweenBPLibrary::FloatTo(this, Bind<FVessaTweenFloatGetterFunction>(this, [this]() { return GetHeight(); }),
			Bind<FVessaTweenFloatSetterFunction>(this, [this](float V) { SetHeight(V); }), endValue, duration),
		EWidgetTweenKey::Height, delay, ease);
}

// Location, rotation and scale -----------------------------------------------------------------

UVessaTweener* UVessaWidget::LocalPositionTo(FVector endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Claims all three axes, so it competes with the anchored-position tweens as well as the
	// single-axis ones.
	return Configure(this,
		UVessaTweenBPLibrary::Vector3To(this, Bind<FVessaTweenVector3GetterFunction>(this, [this]() { return RelativeLocation; }),
			Bind<FVessaTweenVector3SetterFunction>(this, [this](const FVector& V) { SetRelativeLocation(V); }), endValue, duration),
		EWidgetTweenKey::Location, delay, ease);
}

// One component of the relative location; the other two stay as they are at each step.
#define VESSA_LOCAL_AXIS_TWEEN(Name, Axis, Key) \
	UVessaTweener* UVessaWidget::Name(double endValue, float duration, float delay, EVessaTweenEase ease) \
	{ \
		return Configure(this, \
			UVessaTweenBPLibrary::DoubleTo(this, Bind<FVessaTweenDoubleGetterFunction>(this, [this]() { return RelativeLocation[Axis]; }), \
				Bind<FVessaTweenDoubleSetterFunction>(this, [this](double V) { SetRelativeLocation(WithComponent(RelativeLocation, Axis, V)); }), endValue, duration), \
			Key, delay, ease); \
	}
// Each axis has its own bit, so the three can run together. The setter rereads the current
// location at each step, which keeps what the other two have written in the meantime.
VESSA_LOCAL_AXIS_TWEEN(LocalPositionXTo, 0, EWidgetTweenKey::LocationX)
VESSA_LOCAL_AXIS_TWEEN(LocalPositionYTo, 1, EWidgetTweenKey::LocationY)
VESSA_LOCAL_AXIS_TWEEN(LocalPositionZTo, 2, EWidgetTweenKey::LocationZ)
#undef VESSA_LOCAL_AXIS_TWEEN

UVessaTweener* UVessaWidget::WorldPositionTo(FVector endValue, float duration, float delay, EVessaTweenEase ease)
{
	return Configure(this,
		UVessaTweenBPLibrary::Vector3To(this, Bind<FVessaTweenVector3GetterFunction>(this, [this]() { return GetWorldLocation(); }),
			Bind<FVessaTweenVector3SetterFunction>(this, [this](const FVector& V) {
				// Read afresh at each step, so the tween replaces only the translation and picks
				// up rotation and scale as they are at that moment.
				FTransform World = GetWorldTransform();
				World.SetTranslation(V);
				// Stores the result as relative values, worked out against the parent as it stands
				// now. If the parent moves during the tween, the next step allows for it.
				SetWorldTransformInternal(World);
			}),
			endValue, duration),
		EWidgetTweenKey::Location, delay, ease);
}

// One component of the world location; every form claims the whole location, as a world move
// changes all three relative components.
#define VESSA_WORLD_AXIS_TWEEN(Name, Axis) \
	UVessaTweener* UVessaWidget::Name(double endValue, float duration, float delay, EVessaTweenEase ease) \
	{ \
		return Configure(this, \
			UVessaTweenBPLibrary::DoubleTo(this, Bind<FVessaTweenDoubleGetterFunction>(this, [this]() { return GetWorldLocation()[Axis]; }), \
				Bind<FVessaTweenDoubleSetterFunction>(this, [this](double V) { \
					FTransform World = GetWorldTransform(); \
					World.SetTranslation(WithComponent(World.GetTranslation(), Axis, V)); \
					SetWorldTransformInternal(World); \
				}), \
				endValue, duration), \
			EWidgetTweenKey::Location, delay, ease); \
	}
// All three claim 0x7, so world X and world Y tweens started one after the other do not run
// together: the newer replaces the older. Use WorldPositionTo to move along several axes at once.
VESSA_WORLD_AXIS_TWEEN(WorldPositionXTo, 0)
VESSA_WORLD_AXIS_TWEEN(WorldPositionYTo, 1)
VESSA_WORLD_AXIS_TWEEN(WorldPositionZTo, 2)
#undef VESSA_WORLD_AXIS_TWEEN

UVessaTweener* UVessaWidget::LocalRotationQuaternionTo(FQuat endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Works on the quaternion itself, so the end value is an orientation and carries no count of
	// whole turns.
	return Configure(this,
		UVessaTweenBPLibrary::QuaternionTo(this, Bind<FVessaTweenQuaternionGetterFunction>(this, [this]() { return RelativeRotation; }),
			Bind<FVessaTweenQuaternionSetterFunction>(this, [this](const FQuat& V) { SetRelativeRotation(V); }), endValue, duration),
		EWidgetTweenKey::Rotation, delay, ease);
}

UVessaTweener* UVessaWidget::WorldRotationQuaternionTo(FQuat endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Uses the same key as the local form, so a widget follows either a local or a world rotation
	// tween, not both.
	return Configure(this,
		UVessaTweenBPLibrary::QuaternionTo(this, Bind<FVessaTweenQuaternionGetterFunction>(this, [this]() { return GetWorldRotation(); }),
			Bind<FVessaTweenQuaternionSetterFunction>(this, [this](const FQuat& V) { SetWorldRotation(V); }), endValue, duration),
		EWidgetTweenKey::Rotation, delay, ease);
}

UVessaTweener* UVessaWidget::LocalRotatorTo(FRotator endValue, bool shortestPath, float duration, float delay, EVessaTweenEase ease)
{
	// As a quaternion the end value loses whole turns: a roll of 370 becomes the same orientation
	// as 10. Callers who want the extra turn have to pass false.
	if (shortestPath) return LocalRotationQuaternionTo(endValue.Quaternion(), duration, delay, ease);
	// Starts from the angles of the current quaternion, not from the stored rotator. A widget
	// whose rotator was written as 370 therefore starts at 10.
	return Configure(this,
		UVessaTweenBPLibrary::RotatorTo(this, Bind<FVessaTweenRotatorGetterFunction>(this, [this]() { return RelativeRotation.Rotator(); }),
			Bind<FVessaTweenRotatorSetterFunction>(this, [this](const FRotator& V) { SetRelativeRotation(V.Quaternion()); }), endValue, duration),
		EWidgetTweenKey::Rotation, delay, ease);
}

UVessaTweener* UVessaWidget::WorldRotatorTo(FRotator endValue, bool shortestPath, float duration, float delay, EVessaTweenEase ease)
{
	// The same choice as in LocalRotatorTo, made against the world rotation.
	if (shortestPath) return WorldRotationQuaternionTo(endValue.Quaternion(), duration, delay, ease);
	// The location is read at each step and passed back with the new rotation, so a location
	// change made during the tween is not undone by a value captured at its start.
	return Configure(this,
		UVessaTweenBPLibrary::RotatorTo(this, Bind<FVessaTweenRotatorGetterFunction>(this, [this]() { return GetWorldRotation().Rotator(); }),
			Bind<FVessaTweenRotatorSetterFunction>(this, [this](const FRotator& V) { SetWorldLocationAndRotation(GetWorldLocation(), V.Quaternion()); }), endValue,
			duration),
		EWidgetTweenKey::Rotation, delay, ease);
}

UVessaTweener* UVessaWidget::LocalScaleTo(FVector endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Animates the relative scale only. The layout scale is a separate factor, multiplied in by
	// GetRelativeTransform, and the tween leaves it alone.
	return Configure(this,
		UVessaTweenBPLibrary::Vector3To(this, Bind<FVessaTweenVector3GetterFunction>(this, [this]() { return RelativeScale; }),
			Bind<FVessaTweenVector3SetterFunction>(this, [this](const FVector& V) { SetRelativeScale(V); }), endValue, duration),
		EWidgetTweenKey::Scale, delay, ease);
}

UVessaTweener* UVessaWidget::LocalUniformScaleTo(float endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Starts from the X scale and writes one number to all three axes. A scale of (2, 1, 3) thus
	// becomes uniform at the first step, starting near 2.
	return Configure(this,
		UVessaTweenBPLibrary::FloatTo(this, Bind<FVessaTweenFloatGetterFunction>(this, [this]() { return static_cast<float>(RelativeScale.X); }),
			Bind<FVessaTweenFloatSetterFunction>(this, [this](float V) { SetRelativeScale(FVector(V, V, V)); }), endValue, duration),
		EWidgetTweenKey::Scale, delay, ease);
}

// Render transform and opacity -----------------------------------------------------------------

UVessaTweener* UVessaWidget::RenderAngleTo(float endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Reads and writes the roll alone, so pitch and yaw keep their values, and the key leaves them
	// out too.
	return Configure(this,
		UVessaTweenBPLibrary::FloatTo(this, Bind<FVessaTweenFloatGetterFunction>(this, [this]() { return static_cast<float>(RenderRotation.Roll); }),
			Bind<FVessaTweenFloatSetterFunction>(this, [this](float V) { SetRenderTransformAngle(V); }), endValue, duration),
		EWidgetTweenKey::RenderAngle, delay, ease);
}

UVessaTweener* UVessaWidget::RenderOffsetTo(FVector2D endValue, float duration, float delay, EVessaTweenEase ease)
{
	// X is reread at each step and written back, so the depth of the render translation survives a
	// 2D tween.
	return Configure(this,
		UVessaTweenBPLibrary::Vector2To(this, Bind<FVessaTweenVector2GetterFunction>(this, [this]() { return GetRenderOffset(); }),
			Bind<FVessaTweenVector2SetterFunction>(this, [this](const FVector2D& V) { SetRenderTranslation(FVector(RenderTranslation.X, V.X, V.Y)); }), endValue,
			duration),
		EWidgetTweenKey::RenderOffset, delay, ease);
}

UVessaTweener* UVessaWidget::RenderTranslationTo(FVector endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Claims both translation bits, 0x300 together. RenderOffsetTo holds 0x200 of these, so
	// whichever of the two starts later replaces the other.
	return Configure(this,
		UVessaTweenBPLibrary::Vector3To(this, Bind<FVessaTweenVector3GetterFunction>(this, [this]() { return RenderTranslation; }),
			Bind<FVessaTweenVector3SetterFunction>(this, [this](const FVector& V) { SetRenderTranslation(V); }), endValue, duration),
		EWidgetTweenKey::RenderTranslationX | EWidgetTweenKey::RenderOffset, delay, ease);
}

UVessaTweener* UVessaWidget::RenderRotationTo(FRotator endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Claims roll as well as pitch and yaw, so it overlaps with RenderAngleTo, which holds the
	// roll alone.
	return Configure(this,
		UVessaTweenBPLibrary::RotatorTo(this, Bind<FVessaTweenRotatorGetterFunction>(this, [this]() { return RenderRotation; }),
			Bind<FVessaTweenRotatorSetterFunction>(this, [this](const FRotator& V) { SetRenderRotation(V); }), endValue, duration),
		EWidgetTweenKey::RenderAngle | EWidgetTweenKey::RenderPitchYaw, delay, ease);
}

UVessaTweener* UVessaWidget::RenderScaleTo(FVector endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Scale has its own bit, so it can be animated together with the render offset and angle.
	return Configure(this,
		UVessaTweenBPLibrary::Vector3To(this, Bind<FVessaTweenVector3GetterFunction>(this, [this]() { return RenderScale; }),
			Bind<FVessaTweenVector3SetterFunction>(this, [this](const FVector& V) { SetRenderScale(V); }), endValue, duration),
		EWidgetTweenKey::RenderScale, delay, ease);
}

UVessaTweener* UVessaWidget::RenderOpacityTo(float endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Opacity shares no bit with the transform tweens, so a fade can run beside a move, a turn or
	// a resize.
	return Configure(this,
		UVessaTweenBPLibrary::FloatTo(this, Bind<FVessaTweenFloatGetterFunction>(this, [this]() { return RenderOpacity; }),
			Bind<FVessaTweenFloatSetterFunction>(this, [this](float V) { SetRenderOpacity(V); }), endValue, duration),
		EWidgetTweenKey::RenderOpacity, delay, ease);
}

// Moves and turns the widget with a single tweener that runs from 0 to 1, so both parts share one
// delay, duration and ease and cannot drift apart.
UVessaTweener* UVessaWidget::RenderPoseTo(FVector endTranslation, FRotator endRotation, float duration, float delay, EVessaTweenEase ease)
{
	struct FPose
	{
		FVector Translation = FVector(0, 0, 0);
		FRotator Rotation = FRotator(0, 0, 0);
	};
	// Shared by the setter and the start handler: one writes the pose, the other reads it. Both
	// hold a reference, so it lives as long as either delegate does.
	const TSharedRef<FPose> Start = MakeShared<FPose>();
	// The getter returns a constant and touches no widget, so it needs no weak binding.
	UVessaTweenerFloat* Tweener = UVessaTweenBPLibrary::FloatTo(this, FVessaTweenFloatGetterFunction::CreateLambda([]() { return 0.0f; }),
		Bind<FVessaTweenFloatSetterFunction>(this, [this, Start, endTranslation, endRotation](float T) {
			// Blends from the stored start: from 10 to 30, a T of 0.25 gives 15. T is not clamped,
			// so an ease that goes beyond 1 carries the pose past its end. Angles are plain
			// numbers here: a roll from 350 to 10 passes through 180 at half way.
			SetRenderTranslation(Start->Translation + (endTranslation - Start->Translation) * static_cast<double>(T));
			// Angle by angle, not the shortest way.
			SetRenderRotation(Start->Rotation + (endRotation - Start->Rotation) * static_cast<double>(T));
		}),
		1.0f, duration);
	// Tested here as well as in Configure, because the start handler is attached to the tweener
	// before Configure sees it.
	if (!Tweener) return nullptr;
	// The pose is the one the widget has when the tween starts, after its delay.
	Tweener->onStartDelegate.AddWeakLambda(this, [this, Start]() {
		// Until this runs the pose holds zeros, so it must be filled before the setter's first
		// step. Changes made to the widget during the delay are therefore part of the start pose.
		Start->Translation = RenderTranslation;
		Start->Rotation = RenderRotation;
	});
	// Claims each render translation and rotation bit, 0x1B00 in all, and so competes with the
	// offset, translation, angle and rotation tweens. Render scale and opacity stay free to run
	// beside it.
	return Configure(this, Tweener, EWidgetTweenKey::RenderTranslationX | EWidgetTweenKey::RenderOffset | EWidgetTweenKey::RenderAngle | EWidgetTweenKey::RenderPitchYaw,
		delay, ease);
}
