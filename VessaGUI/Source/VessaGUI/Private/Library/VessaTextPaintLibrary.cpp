/*
 * Starts tweens on the paint values of a text: its angle offset, the phase of one layer, or a
 * shimmer that sweeps the overlay phase from -1 to 1. The public functions give a getter and
 * setter pair to TweenTextFloat, which builds the tween, and pass the result to Finish for ease,
 * delay and the handling of game pause and time dilation. An invalid text yields no tweener, and
 * that null travels through to the caller.
 */
#include "Library/VessaTextPaintLibrary.h"

#include "Core/VessaWidget.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweener.h"
#include "Visuals/VessaText.h"

namespace
{
using FGetter = float (UVessaText::*)() const;
using FSetter = void (UVessaText::*)(float);

UVessaTweener* TweenTextFloat(UVessaText* Text, FGetter Get, FSetter Set, float To, float Duration)
{
	if (!IsValid(Text))
	{
		return nullptr;
	}
	// Both lambdas are bound weakly to the text, so the raw pointer they capture is not used once
	// the text is gone.
	return UVessaTweenBPLibrary::FloatTo(Text, FVessaTweenFloatGetterFunction::CreateWeakLambda(Text, [Text, Get]() { return (Text->*Get)(); }),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(Text, [Text, Set](float Value) { (Text->*Set)(Value); }), To, Duration);
}

UVessaTweener* Finish(UVessaText* Text, UVessaTweener* Tweener, float Delay, EVessaTweenEase Ease)
{
	// Also covers an invalid text, for which TweenTextFloat returned null; Text is dereferenced
	// below.
	if (!Tweener)
	{
		return nullptr;
	}
	Tweener->SetEase(Ease);
	Tweener->SetDelay(Delay);
	UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(Text->GetWidget(), Tweener);
	return Tweener;
}
} // namespace

UVessaTweener* UVessaTextPaintLibrary::PaintAngleTo(UVessaText* Text, float To, float Duration, float Delay, EVessaTweenEase Ease)
{
	UVessaTweener* Tweener = TweenTextFloat(Text, &UVessaText::GetPaintAngleOffset, &UVessaText::SetPaintAngleOffset, To, Duration);
	return Finish(Text, Tweener, Delay, Ease);
}

UVessaTweener* UVessaTextPaintLibrary::PaintPhaseTo(UVessaText* Text, EVessaTextPaintLayer Layer, float To, float Duration, float Delay, EVessaTweenEase Ease)
{
	// The face pair is the fallback for a layer that is neither Outline nor Overlay.
	FGetter Get = &UVessaText::GetFacePaintPhase;
	FSetter Set = &UVessaText::SetFacePaintPhase;
	if (Layer == EVessaTextPaintLayer::Outline)
	{
		Get = &UVessaText::GetOutlinePaintPhase;
		Set = &UVessaText::SetOutlinePaintPhase;
	}
	else if (Layer == EVessaTextPaintLayer::Overlay)
	{
		Get = &UVessaText::GetOverlayPaintPhase;
		Set = &UVessaText::SetOverlayPaintPhase;
	}
	return Finish(Text, TweenTextFloat(Text, Get, Set, To, Duration), Delay, Ease);
}

UVessaTweener* UVessaTextPaintLibrary::PlayShimmer(UVessaText* Text, float Duration, float Delay, int32 Loops)
{
	UVessaTweener* Tweener = TweenTextFloat(Text, &UVessaText::GetOverlayPaintPhase, &UVessaText::SetOverlayPaintPhase, 1.f, Duration);
	// Leaving here keeps the overlay phase untouched when there is no tween to move it.
	if (!Tweener)
	{
		return nullptr;
	}
	// The sweep starts off the text's far side.
	Text->SetOverlayPaintPhase(-1.f);
	Finish(Text, Tweener, Delay, EVessaTweenEase::Linear);
	// Negative counts all become -1, and 0 is raised to 1: -5 gives -1, 0 gives 1, 3 stays 3.
	Tweener->SetLoop(EVessaTweenLoop::Restart, Loops < 0 ? -1 : FMath::Max(Loops, 1));
	return Tweener;
}
