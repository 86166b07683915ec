// The library's tweens of UMG widgets and slots. Getter and setter are bound weakly to the
// target: once it is gone the tween writes nothing and runs on to its end. A UMG screen is
// menu furniture, so these tweens ignore the game's pause and time dilation.
#include "VessaTweenBPLibrary.h"

namespace
{
// A target that is null, marked for destruction or already found unreachable by the garbage
// collector counts as gone. The builders below test this first and return null, so no tween is
// made for a dying object.
bool VessaTweenUMG_IsLive(const UObject* Target) { return Target && ::IsValid(Target) && !Target->IsUnreachable(); }

// The last step of each builder below. SetDelay and SetEase heed only a tween that has not
// started, so they belong here, right after its creation. The two flags can be changed at any
// time, so a caller who wants a widget tween to follow the pause can still say so on the result.
UVessaTweener* VessaTweenUMG_Finish(UVessaTweener* Tweener, float Delay, EVessaTweenEase Ease)
{
	// The setters are chained on the pointer itself, so a missing tweener has to leave before the
	// first call.
	if (!Tweener) return nullptr;
	return Tweener->SetDelay(Delay)->SetEase(Ease)->SetAffectByGamePause(false)->SetAffectByTimeDilation(false);
}

// Left, Top, Right and Bottom travel as X, Y, Z and W, and VessaTweenUMG_VectorToMargin must undo
// this in the same order. A margin with Left 8 and Bottom 2 becomes X 8 and W 2; a swapped pair
// would move the wrong side.
FVector4 VessaTweenUMG_MarginToVector(const FMargin& Margin) { return FVector4(Margin.Left, Margin.Top, Margin.Right, Margin.Bottom); }
FMargin VessaTweenUMG_VectorToMargin(const FVector4& V) { return FMargin(float(V.X), float(V.Y), float(V.Z), float(V.W)); }

// SlotType needs a readable Padding and a SetPadding, and a slot class without them fails to
// compile here. The four sides are tweened as one vector, so they share one duration and one ease.
template <typename SlotType>
UVessaTweener* VessaTweenUMG_Padding(UObject* WorldContextObject, SlotType* Target, const FMargin& EndValue, float Duration, float Delay, EVessaTweenEase Ease)
{
	if (!VessaTweenUMG_IsLive(Target)) return nullptr;
	// The captured raw pointer does not keep the slot alive; the delegate's own weak reference
	// decides whether the lambda may still run. Padding is read at each call, not when the tween
	// is made.
	const auto Getter = FVessaTweenVector4GetterFunction::CreateWeakLambda(Target, [Target]() { return VessaTweenUMG_MarginToVector(Target->Padding); });
	// Writing through SetPadding rather than the field also updates the Slate slot on screen.
	const auto Setter = FVessaTweenVector4SetterFunction::CreateWeakLambda(Target, [Target](const FVector4& Value) { Target->SetPadding(VessaTweenUMG_VectorToMargin(Value)); });
	return VessaTweenUMG_Finish(UVessaTweenBPLibrary::Vector4To(WorldContextObject, Getter, Setter, VessaTweenUMG_MarginToVector(EndValue), Duration), Delay, Ease);
}

// Get and Set hide how a widget class exposes its colour, by a method or by a plain field. Both
// are copied into the delegates, so they outlive this call. They receive the target as an
// argument, and the lambdas passed below therefore capture nothing.
template <typename TargetType, typename GetterType, typename SetterType>
UVessaTweener* VessaTweenUMG_Color(UObject* WorldContextObject, TargetType* Target, const FLinearColor& EndValue, float Duration, float Delay, EVessaTweenEase Ease,
	GetterType&& Get, SetterType&& Set)
{
	if (!VessaTweenUMG_IsLive(Target)) return nullptr;
	const auto Getter = FVessaTweenLinearColorGetterFunction::CreateWeakLambda(Target, [Target, Get]() { return Get(Target); });
	const auto Setter = FVessaTweenLinearColorSetterFunction::CreateWeakLambda(Target, [Target, Set](const FLinearColor& Value) { Set(Target, Value); });
	return VessaTweenUMG_Finish(UVessaTweenBPLibrary::LinearColorTo(WorldContextObject, Getter, Setter, EndValue, Duration), Delay, Ease);
}

// The same scheme for values of two parts. One tweener carries both axes, so X and Y start
// together and follow the same ease.
template <typename TargetType, typename GetterType, typename SetterType>
UVessaTweener* VessaTweenUMG_Vector2(UObject* WorldContextObject, TargetType* Target, const FVector2D& EndValue, float Duration, float Delay, EVessaTweenEase Ease,
	GetterType&& Get, SetterType&& Set)
{
	if (!VessaTweenUMG_IsLive(Target)) return nullptr;
	const auto Getter = FVessaTweenVector2GetterFunction::CreateWeakLambda(Target, [Target, Get]() { return Get(Target); });
	const auto Setter = FVessaTweenVector2SetterFunction::CreateWeakLambda(Target, [Target, Set](const FVector2D& Value) { Set(Target, Value); });
	return VessaTweenUMG_Finish(UVessaTweenBPLibrary::Vector2To(WorldContextObject, Getter, Setter, EndValue, Duration), Delay, Ease);
}

// Target is a plain UWidget here, not a template type, because the opacity and angle tweened
// through it belong to the base class. Widgets of every kind can be passed.
template <typename GetterType, typename SetterType>
UVessaTweener* VessaTweenUMG_Float(UObject* WorldContextObject, UWidget* Target, float EndValue, float Duration, float Delay, EVessaTweenEase Ease, GetterType&& Get,
	SetterType&& Set)
{
	if (!VessaTweenUMG_IsLive(Target)) return nullptr;
	const auto Getter = FVessaTweenFloatGetterFunction::CreateWeakLambda(Target, [Target, Get]() { return Get(Target); });
	const auto Setter = FVessaTweenFloatSetterFunction::CreateWeakLambda(Target, [Target, Set](float Value) { Set(Target, Value); });
	return VessaTweenUMG_Finish(UVessaTweenBPLibrary::FloatTo(WorldContextObject, Getter, Setter, EndValue, Duration), Delay, Ease);
}
}

// SlotType is deduced from target, so this function and the four after it differ only in the slot
// class they accept. Each returns null for a dead target, so test the result before chaining
// setters on it.
UVessaTweener* UVessaTweenBPLibrary::UMG_BorderSlot_PaddingTo(UObject* WorldContextObject, UBorderSlot* target, const FMargin& endValue, float duration, float delay, EVessaTweenEase ease)
{
	return VessaTweenUMG_Padding(WorldContextObject, target, endValue, duration, delay, ease);
}

UVessaTweener* UVessaTweenBPLibrary::UMG_ButtonSlot_PaddingTo(UObject* WorldContextObject, UButtonSlot* target, const FMargin& endValue, float duration, float delay, EVessaTweenEase ease)
{
	return VessaTweenUMG_Padding(WorldContextObject, target, endValue, duration, delay, ease);
}

UVessaTweener* UVessaTweenBPLibrary::UMG_HorizontalBoxSlot_PaddingTo(UObject* WorldContextObject, UHorizontalBoxSlot* target, const FMargin& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Padding(WorldContextObject, target, endValue, duration, delay, ease);
}

UVessaTweener* UVessaTweenBPLibrary::UMG_OverlaySlot_PaddingTo(UObject* WorldContextObject, UOverlaySlot* target, const FMargin& endValue, float duration, float delay, EVessaTweenEase ease)
{
	return VessaTweenUMG_Padding(WorldContextObject, target, endValue, duration, delay, ease);
}

UVessaTweener* UVessaTweenBPLibrary::UMG_VerticalBoxSlot_PaddingTo(UObject* WorldContextObject, UVerticalBoxSlot* target, const FMargin& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Padding(WorldContextObject, target, endValue, duration, delay, ease);
}

// This tints what the border contains. The brush of the border itself has a separate colour, which
// stays as it is.
UVessaTweener* UVessaTweenBPLibrary::UMG_Border_ContentColorAndOpacityTo(UObject* WorldContextObject, UBorder* target, const FLinearColor& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Color(WorldContextObject, target, endValue, duration, delay, ease, [](UBorder* T) { return T->GetContentColorAndOpacity(); },
		[](UBorder* T, const FLinearColor& V) { T->SetContentColorAndOpacity(V); });
}

// This tints the button's content; the button's background colour is a separate property and is
// not touched.
UVessaTweener* UVessaTweenBPLibrary::UMG_Button_ColorAndOpacityTo(UObject* WorldContextObject, UButton* target, const FLinearColor& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Color(WorldContextObject, target, endValue, duration, delay, ease, [](UButton* T) { return T->ColorAndOpacity; },
		[](UButton* T, const FLinearColor& V) { T->SetColorAndOpacity(V); });
}

// The tweened colour is the image's own multiplier, not the tint stored in its brush, so the two
// still combine.
UVessaTweener* UVessaTweenBPLibrary::UMG_Image_ColorAndOpacityTo(UObject* WorldContextObject, UImage* target, const FLinearColor& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Color(WorldContextObject, target, endValue, duration, delay, ease, [](UImage* T) { return T->ColorAndOpacity; },
		[](UImage* T, const FLinearColor& V) { T->SetColorAndOpacity(V); });
}

// The colour of a user widget tints all its children, so one tween can fade a whole screen through
// the alpha.
UVessaTweener* UVessaTweenBPLibrary::UMG_UserWidget_ColorAndOpacityTo(UObject* WorldContextObject, UUserWidget* target, const FLinearColor& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Color(WorldContextObject, target, endValue, duration, delay, ease, [](UUserWidget* T) { return T->ColorAndOpacity; },
		[](UUserWidget* T, const FLinearColor& V) { T->SetColorAndOpacity(V); });
}

// Position is measured from the slot's anchor, not from the corner of the canvas, so the same end
// value lands elsewhere under another anchor.
UVessaTweener* UVessaTweenBPLibrary::UMG_CanvasPanelSlot_PositionTo(UObject* WorldContextObject, UCanvasPanelSlot* target, const FVector2D& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Vector2(WorldContextObject, target, endValue, duration, delay, ease, [](UCanvasPanelSlot* T) { return T->GetPosition(); },
		[](UCanvasPanelSlot* T, const FVector2D& V) { T->SetPosition(V); });
}

// The size is stored in the right and bottom offsets of the slot. On an axis where the anchors
// stretch, that number is a margin to the far anchor, and a larger value makes the widget smaller.
UVessaTweener* UVessaTweenBPLibrary::UMG_CanvasPanelSlot_SizeTo(UObject* WorldContextObject, UCanvasPanelSlot* target, const FVector2D& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Vector2(WorldContextObject, target, endValue, duration, delay, ease, [](UCanvasPanelSlot* T) { return T->GetSize(); },
		[](UCanvasPanelSlot* T, const FVector2D& V) { T->SetSize(V); });
}

// The end value is passed on without a clamp; the visible range runs from 0 to 1.
UVessaTweener* UVessaTweenBPLibrary::UMG_RenderOpacityTo(UObject* WorldContextObject, UWidget* target, float endValue, float duration, float delay, EVessaTweenEase ease)
{
	return VessaTweenUMG_Float(WorldContextObject, target, endValue, duration, delay, ease, [](UWidget* T) { return T->GetRenderOpacity(); },
		[](UWidget* T, float V) { T->SetRenderOpacity(V); });
}

// The angle is in degrees and is handled as a plain number, with no wrap at 360. To turn from 350
// to 10 by the short way, pass 370.
UVessaTweener* UVessaTweenBPLibrary::UMG_RenderTransform_AngleTo(UObject* WorldContextObject, UWidget* target, float endValue, float duration, float delay, EVessaTweenEase ease)
{
	return VessaTweenUMG_Float(WorldContextObject, target, endValue, duration, delay, ease, [](UWidget* T) { return T->GetRenderTransformAngle(); },
		[](UWidget* T, float V) { T->SetRenderTransformAngle(V); });
}

// A render transform is applied after layout, so the widget grows or shrinks on screen while its
// neighbours stay where they are. 1 on both axes is the unscaled size.
UVessaTweener* UVessaTweenBPLibrary::UMG_RenderTransform_ScaleTo(UObject* WorldContextObject, UWidget* target, const FVector2D& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Vector2(WorldContextObject, target, endValue, duration, delay, ease, [](UWidget* T) { return T->RenderTransform.Scale; },
		[](UWidget* T, const FVector2D& V) { T->SetRenderScale(V); });
}

// Each render setter writes only its own part of the transform, so shear, scale, angle and
// translation tweens can run on one widget at the same time.
UVessaTweener* UVessaTweenBPLibrary::UMG_RenderTransform_ShearTo(UObject* WorldContextObject, UWidget* target, const FVector2D& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Vector2(WorldContextObject, target, endValue, duration, delay, ease, [](UWidget* T) { return T->RenderTransform.Shear; },
		[](UWidget* T, const FVector2D& V) { T->SetRenderShear(V); });
}

// Translation is an offset from the place that layout gives the widget, so an end value of zero
// brings it home. UMG_CanvasPanelSlot_PositionTo moves that place itself.
UVessaTweener* UVessaTweenBPLibrary::UMG_RenderTransform_TranslationTo(UObject* WorldContextObject, UWidget* target, const FVector2D& endValue, float duration, float delay,
	EVessaTweenEase ease)
{
	return VessaTweenUMG_Vector2(WorldContextObject, target, endValue, duration, delay, ease, [](UWidget* T) { return T->RenderTransform.Translation; },
		[](UWidget* T, const FVector2D& V) { T->SetRenderTranslation(V); });
}
