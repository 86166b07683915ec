// The user widget's animation operations: each finds the animation component that does the
// work and forwards to it. The user widget keeps no animation state of its own.
#include "UserWidget/VessaUserWidget.h"

#include "Animation/VessaUISequence.h"
#include "Animation/VessaWidgetAnimation.h"
#include "Animation/VessaWidgetAnimationComponent.h"
#include "UObject/UnrealType.h"
#include "UserWidget/VessaWidgetTree.h"

namespace
{
// Walks depth first and appends to Out without clearing it, so a parent's components come before
// those of its children. Top is the user widget that started the walk and is passed unchanged
// through each recursion; it is the one user widget whose children are walked in full.
void CollectFrom(const UVessaWidget* Widget, const UVessaUserWidget* Top, TArray<UVessaWidgetAnimationComponent*>& Out)
{
	if (!IsValid(Widget))
	{
		return;
	}
	// This runs before the nested check below, so components sitting directly on a nested user
	// widget are still collected; only what lies inside its tree is left out.
	for (UVessaUIBehaviour* Component : Widget->GetAllComponents())
	{
		if (UVessaWidgetAnimationComponent* Animation = Cast<UVessaWidgetAnimationComponent>(Component))
		{
			Out.Add(Animation);
		}
	}
	// A nested user widget's own tree is its business; what the outer tree put into its named
	// slots is still the outer tree's.
	if (const UVessaUserWidget* Nested = Cast<UVessaUserWidget>(Widget); Nested && Nested != Top)
	{
		for (const FName& SlotName : Nested->K2_GetDeclaredSlotNames())
		{
			// Slot content goes through the same rules with the same Top, so a user widget placed
			// inside a slot again contributes its own components and its slots only. Null content
			// ends at the validity check above.
			CollectFrom(Nested->GetContentForNamedSlot(SlotName), Top, Out);
		}
		// Returning here keeps the walk away from GetChildren for a nested user widget.
		return;
	}
	for (UVessaWidget* Child : const_cast<UVessaWidget*>(Widget)->GetChildren())
	{
		CollectFrom(Child, Top, Out);
	}
}

// Goes from the handle to its player and from there to the component that owns it, with no search
// of the widget tree. The result is null when the player is no longer valid, and callers must test
// for that.
UVessaWidgetAnimationComponent* ComponentOfHandle(const FVessaUIAnimationHandle& Handle)
{
	const UVessaWidgetAnimationPlayer* Player = Handle.GetPlayer();
	return IsValid(Player) ? Player->GetOwningComponent() : nullptr;
}
}

// Lists this widget's own components first, then those of its tree from the root down. The order
// matters, because the lookups below take the first match. Nothing is cached: each call walks the
// tree again and returns raw pointers, so the list describes only the moment of the call and
// should not be stored.
TArray<UVessaWidgetAnimationComponent*> UVessaUserWidget::CollectAnimationComponents() const
{
	TArray<UVessaWidgetAnimationComponent*> Result;
	// The walk below starts at the tree's root widget, not at this widget, so components attached
	// to the user widget itself have to be read here.
	for (UVessaUIBehaviour* Component : GetAllComponents())
	{
		if (UVessaWidgetAnimationComponent* Animation = Cast<UVessaWidgetAnimationComponent>(Component))
		{
			Result.Add(Animation);
		}
	}
	// Without a valid tree or root, the result holds just the widget's own components.
	UVessaWidget* Root = IsValid(WidgetTree) ? WidgetTree->RootWidget.Get() : nullptr;
	if (IsValid(Root))
	{
		CollectFrom(Root, this, Result);
	}
	return Result;
}

// Tries two routes: the object's outer chain, then the asset lists of the collected components. A
// null animation gives null, which the forwarding methods turn into their fallback value.
UVessaWidgetAnimationComponent* UVessaUserWidget::FindAnimationComponentFor(UMovieSceneSequence* InAnimation) const
{
	if (!IsValid(InAnimation))
	{
		return nullptr;
	}
	// An animation created inside a component names its owner through its outers, so this route
	// needs no tree walk.
	if (UVessaWidgetAnimationComponent* Owner = InAnimation->GetTypedOuter<UVessaWidgetAnimationComponent>())
	{
		return Owner;
	}
	if (UVessaUISequence* Sequence = Cast<UVessaUISequence>(InAnimation))
	{
		// A sequence asset that is not inside a component is matched by membership. If two
		// components list the same asset, the first in collection order receives the call.
		for (UVessaWidgetAnimationComponent* Component : CollectAnimationComponents())
		{
			if (Component->GetSequenceAssets().Contains(Sequence))
			{
				return Component;
			}
		}
	}
	return nullptr;
}

// Forms a whole method body and expects a parameter named Animation in scope. Both branches
// return, so nothing placed after it would run. Void methods pass void() as the fallback, since
// returning a void expression is legal there. The macro supplies its own last semicolon.
#define VESSA_BY_ANIMATION(Call, Fallback) \
	if (UVessaWidgetAnimationComponent* Component = FindAnimationComponentFor(Animation)) \
	{ \
		return Component->Call; \
	} \
	return Fallback;
// The same pattern for methods with a parameter named Handle. The handle itself leads to the
// component, so the asset lists play no part and an asset shared by several components is not
// ambiguous here.
#define VESSA_BY_HANDLE(Call, Fallback) \
	if (UVessaWidgetAnimationComponent* Component = ComponentOfHandle(Handle)) \
	{ \
		return Component->Call; \
	} \
	return Fallback;

// A default-constructed handle comes back when no component is found for the animation.
FVessaUIAnimationHandle UVessaUserWidget::PlayAnimation(UMovieSceneSequence* Animation, float StartAtTime, int32 NumLoopsToPlay,
	EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	VESSA_BY_ANIMATION(PlayAnimation(Animation, StartAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState), FVessaUIAnimationHandle())
}

FVessaUIAnimationHandle UVessaUserWidget::PlayAnimationTimeRange(UMovieSceneSequence* Animation, float StartAtTime, float EndAtTime,
	int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	VESSA_BY_ANIMATION(PlayAnimationTimeRange(Animation, StartAtTime, EndAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState), FVessaUIAnimationHandle())
}

FVessaUIAnimationHandle UVessaUserWidget::PlayAnimationForward(UMovieSceneSequence* Animation, float PlaybackSpeed, bool bRestoreState)
{
	VESSA_BY_ANIMATION(PlayAnimationForward(Animation, PlaybackSpeed, bRestoreState), FVessaUIAnimationHandle())
}

FVessaUIAnimationHandle UVessaUserWidget::PlayAnimationReverse(UMovieSceneSequence* Animation, float PlaybackSpeed, bool bRestoreState)
{
	VESSA_BY_ANIMATION(PlayAnimationReverse(Animation, PlaybackSpeed, bRestoreState), FVessaUIAnimationHandle())
}

// The queue methods return nothing, so a caller gets no sign when no component was found and
// nothing was queued.
void UVessaUserWidget::QueuePlayAnimation(UMovieSceneSequence* Animation, float StartAtTime, int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode,
	float PlaybackSpeed, bool bRestoreState)
{
	VESSA_BY_ANIMATION(QueuePlayAnimation(Animation, StartAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState), void())
}

void UVessaUserWidget::QueuePlayAnimationTimeRange(UMovieSceneSequence* Animation, float StartAtTime, float EndAtTime, int32 NumLoopsToPlay,
	EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	VESSA_BY_ANIMATION(QueuePlayAnimationTimeRange(Animation, StartAtTime, EndAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState), void())
}

void UVessaUserWidget::QueuePauseAnimation(const FVessaUIAnimationHandle& Handle) { VESSA_BY_HANDLE(QueuePauseAnimation(Handle), void()) }
void UVessaUserWidget::QueueStopAnimation(const FVessaUIAnimationHandle& Handle) { VESSA_BY_HANDLE(QueueStopAnimation(Handle), void()) }

// Reaches what CollectAnimationComponents reaches: animations inside a nested user widget's own
// tree are not queued to stop, while those in its named slots are.
void UVessaUserWidget::QueueStopAllAnimations()
{
	for (UVessaWidgetAnimationComponent* Component : CollectAnimationComponents())
	{
		Component->QueueStopAllAnimations();
	}
}

void UVessaUserWidget::StopAllAnimations()
{
	for (UVessaWidgetAnimationComponent* Component : CollectAnimationComponents())
	{
		// The list was taken before the loop and holds raw pointers, so each entry is checked
		// again just before use; one that became invalid during an earlier stop is skipped.
		if (IsValid(Component))
		{
			Component->StopAllAnimations();
		}
	}
}

void UVessaUserWidget::FlushAnimations()
{
	for (UVessaWidgetAnimationComponent* Component : CollectAnimationComponents())
	{
		Component->FlushAnimations();
	}
}

float UVessaUserWidget::PauseAnimation(const FVessaUIAnimationHandle& Handle) { VESSA_BY_HANDLE(PauseAnimation(Handle), 0.0f) }
float UVessaUserWidget::PauseAnimationsOf(UMovieSceneSequence* Animation) { VESSA_BY_ANIMATION(PauseAnimationsOf(Animation), 0.0f) }
void UVessaUserWidget::ResumeAnimation(const FVessaUIAnimationHandle& Handle) { VESSA_BY_HANDLE(ResumeAnimation(Handle), void()) }
void UVessaUserWidget::ReverseAnimation(const FVessaUIAnimationHandle& Handle) { VESSA_BY_HANDLE(ReverseAnimation(Handle), void()) }
void UVessaUserWidget::StopAnimation(const FVessaUIAnimationHandle& Handle) { VESSA_BY_HANDLE(StopAnimation(Handle), void()) }
void UVessaUserWidget::SetAnimationCurrentTime(const FVessaUIAnimationHandle& Handle, float InTime) { VESSA_BY_HANDLE(SetAnimationCurrentTime(Handle, InTime), void()) }
void UVessaUserWidget::SetNumLoopsToPlay(const FVessaUIAnimationHandle& Handle, int32 NumLoopsToPlay) { VESSA_BY_HANDLE(SetNumLoopsToPlay(Handle, NumLoopsToPlay), void()) }
void UVessaUserWidget::SetPlaybackSpeed(const FVessaUIAnimationHandle& Handle, float PlaybackSpeed) { VESSA_BY_HANDLE(SetPlaybackSpeed(Handle, PlaybackSpeed), void()) }
void UVessaUserWidget::StopAnimationsOf(UMovieSceneSequence* Animation) { VESSA_BY_ANIMATION(StopAnimationsOf(Animation), void()) }
// False also covers a handle that leads to no component, so it does not by itself mean that the
// animation is paused.
bool UVessaUserWidget::IsAnimationPlaying(const FVessaUIAnimationHandle& Handle) const { VESSA_BY_HANDLE(IsAnimationPlaying(Handle), false) }
bool UVessaUserWidget::IsAnimationPaused(const FVessaUIAnimationHandle& Handle) const { VESSA_BY_HANDLE(IsAnimationPaused(Handle), false) }
bool UVessaUserWidget::IsAnimationPlayingForward(const FVessaUIAnimationHandle& Handle) const { VESSA_BY_HANDLE(IsAnimationPlayingForward(Handle), false) }
// A result of 0.0 does not prove that the animation is at its start, because a handle without a
// component gives the same value.
float UVessaUserWidget::GetAnimationCurrentTime(const FVessaUIAnimationHandle& Handle) const { VESSA_BY_HANDLE(GetAnimationCurrentTime(Handle), 0.0f) }
bool UVessaUserWidget::HasPlayingAnimation(UMovieSceneSequence* Animation) const { VESSA_BY_ANIMATION(HasPlayingAnimation(Animation), false) }
FVessaUIAnimationHandle UVessaUserWidget::FindAnimationInstance(UMovieSceneSequence* Animation) const
{
	VESSA_BY_ANIMATION(FindAnimationInstance(Animation), FVessaUIAnimationHandle())
}

// Stops at the first component that reports a playing animation; with no components the answer is
// false.
bool UVessaUserWidget::IsAnyAnimationPlaying() const
{
	for (UVessaWidgetAnimationComponent* Component : CollectAnimationComponents())
	{
		if (Component->IsAnyAnimationPlaying())
		{
			return true;
		}
	}
	return false;
}

// The component is looked up at the time of the call and nothing is kept for later, so the
// animation must already be reachable from this widget for the binding to take hold.
void UVessaUserWidget::BindToAnimationStarted(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate)
{
	VESSA_BY_ANIMATION(BindToAnimationStarted(Animation, Delegate), void())
}
void UVessaUserWidget::BindToAnimationFinished(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate)
{
	VESSA_BY_ANIMATION(BindToAnimationFinished(Animation, Delegate), void())
}
void UVessaUserWidget::BindToAnimationEvent(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate, EVessaUIAnimationEvent AnimationEvent)
{
	VESSA_BY_ANIMATION(BindToAnimationEvent(Animation, Delegate, AnimationEvent), void())
}
// Looks the component up afresh. For a shared asset, this reaches the component that was bound
// only while that one is still the first to list it.
void UVessaUserWidget::UnbindFromAnimationStarted(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate)
{
	VESSA_BY_ANIMATION(UnbindFromAnimationStarted(Animation, Delegate), void())
}
void UVessaUserWidget::UnbindFromAnimationFinished(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate)
{
	VESSA_BY_ANIMATION(UnbindFromAnimationFinished(Animation, Delegate), void())
}
void UVessaUserWidget::UnbindAllFromAnimationStarted(UMovieSceneSequence* Animation) { VESSA_BY_ANIMATION(UnbindAllFromAnimationStarted(Animation), void()) }
void UVessaUserWidget::UnbindAllFromAnimationFinished(UMovieSceneSequence* Animation) { VESSA_BY_ANIMATION(UnbindAllFromAnimationFinished(Animation), void()) }

#undef VESSA_BY_ANIMATION
#undef VESSA_BY_HANDLE

// Makes two full passes, so a display name in a later component beats an asset name in an earlier
// one. If the first component has an asset named Open and the second an animation displayed as
// Open, the second one plays. With no match in either pass, a default handle is returned.
FVessaUIAnimationHandle UVessaUserWidget::PlayAnimationByName(const FString& Name, float StartAtTime, int32 NumLoopsToPlay,
	EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	// Both passes share one list, which keeps their order the same and saves a second tree walk.
	const TArray<UVessaWidgetAnimationComponent*> Components = CollectAnimationComponents();
	// Display names across every component first, then asset names.
	for (UVessaWidgetAnimationComponent* Component : Components)
	{
		// The lookup only tests for a match; its result is dropped and the component resolves the
		// name again when it plays.
		if (Component->FindAnimationByName(Name, false))
		{
			return Component->PlayAnimationByDisplayName(Name, StartAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState);
		}
	}
	for (UVessaWidgetAnimationComponent* Component : Components)
	{
		for (const TObjectPtr<UVessaUISequence>& Asset : Component->GetSequenceAssets())
		{
			if (IsValid(Asset) && VessaUI::NamesEqual(Asset->GetName(), Name))
			{
				// The unset optional stands where the time range calls have their end time, so no
				// end is given.
				return Component->PlayInternal(Asset, StartAtTime, TOptional<float>(), NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState);
			}
		}
	}
	return FVessaUIAnimationHandle();
}

// Makes a single pass: the first component whose own lookup returns something ends the search.
UMovieSceneSequence* UVessaUserWidget::GetAnimationByName(const FString& Name) const
{
	for (UVessaWidgetAnimationComponent* Component : CollectAnimationComponents())
	{
		if (UMovieSceneSequence* Found = Component->FindAnimationByName(Name, true))
		{
			return Found;
		}
	}
	return nullptr;
}

// Fills this object's reflected members with animations of the same name. Only components directly
// on Source are read, not those of its children, so each widget to be covered needs its own call.
// The properties in Members must belong to this object's class, because values are written into
// this object through them.
void UVessaUserWidget::BindAnimationMembers(UVessaWidget* Source, const TMap<FName, FObjectPropertyBase*>& Members)
{
	if (!IsValid(Source) || Members.Num() == 0)
	{
		return;
	}
	const auto Store = [this, &Members](const FString& Name, UObject* Value) {
		// The name is sanitized before the lookup, so the keys of Members must be in sanitized
		// form too. FName comparison ignores case, and a name without a member is passed over.
		FObjectPropertyBase* const* Member = Members.Find(FName(*VessaUI::SanitizeVariableName(Name)));
		// The class check keeps an object out of a member declared with an unrelated type; the
		// member then keeps its earlier value.
		if (Member && IsValid(Value) && Value->IsA((*Member)->PropertyClass))
		{
			(*Member)->SetObjectPropertyValue_InContainer(this, Value);
		}
	};
	for (UVessaUIBehaviour* Behaviour : Source->GetAllComponents())
	{
		const UVessaWidgetAnimationComponent* Component = Cast<UVessaWidgetAnimationComponent>(Behaviour);
		if (!Component)
		{
			continue;
		}
		for (const TObjectPtr<UVessaWidgetAnimation>& Animation : Component->SequenceArray)
		{
			if (Animation)
			{
				Store(Animation->DisplayNameString, Animation);
			}
		}
		// Assets are stored after the component's animations, so when both yield the same member
		// name and both classes fit, the asset is what remains. Among several components, the
		// later one wins in the same way.
		for (const TObjectPtr<UVessaUISequence>& Asset : Component->GetSequenceAssets())
		{
			if (Asset)
			{
				Store(Asset->GetName(), Asset);
			}
		}
	}
}
