/*
 * Remembers which widget each UI user had focused, and moves focus out of a widget that closes.
 * Capture records one entry per user and Restore uses that record up, while RelocateFocusFrom
 * makes a similar move without one. Both walk the users through ForEachUserStillAsStamped and
 * offer candidates to TryFocusCandidate. A move of focus may destroy the services, so they are
 * held weakly and checked again afterwards.
 */
#include "Library/VessaFocusSnapshot.h"
#include "Core/Components/VessaNavigationSearch.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"

#include <utility>

namespace VessaFocusSnapshotPrivate
{
bool IsAtOrInside(const UVessaWidget* Widget, const UVessaWidget* Container)
{
	return IsValid(Widget) && IsValid(Container) && (Widget == Container || Widget->IsChildOf(Container));
}

struct FUserStamp
{
	int32 UserIndex = 0;
	FVessaUIFocusToken Stamp;
};

TArray<FUserStamp> TakeStamps(const UVessaUIInputServices* Services)
{
	TArray<int32> Indices;
	Services->GetUserIndices(Indices);
	TArray<FUserStamp> Stamps;
	for (const int32 Index : Indices)
	{
		Stamps.Add(FUserStamp{Index, Services->GetFocusToken(Index)});
	}
	return Stamps;
}

// Visits every user whose focus has not moved since the walk began, so that a move made for one user
// never gets a second, stale move of its own; the walk ends when a move destroyed the services.
// Visit answers whether it moved or cleared that user's focus; the answer is the count of those.
template <typename FVisit>
int32 ForEachUserStillAsStamped(const TWeakObjectPtr<UVessaUIInputServices>& Services, FVisit&& Visit)
{
	int32 Count = 0;
	for (const FUserStamp& User : TakeStamps(Services.Get()))
	{
		if (!Services.IsValid())
		{
			break;
		}
		if (Services->GetFocusToken(User.UserIndex) == User.Stamp && Visit(User.UserIndex))
		{
			++Count;
		}
	}
	return Count;
}
} // namespace VessaFocusSnapshotPrivate

void FVessaFocusSnapshot::Capture(UVessaWidget* Widget)
{
	UWorld* WidgetWorld = IsValid(Widget) ? Widget->GetWorld() : nullptr;
	const UVessaUIInputServices* Services = WidgetWorld ? UVessaUIInputServices::Get(WidgetWorld) : nullptr;
	if (!Services)
	{
		// Returning before Reset keeps an earlier capture when no services are found.
		return;
	}
	Reset();
	Owner = Widget;
	World = WidgetWorld;
	TArray<int32> Indices;
	Services->GetUserIndices(Indices);
	for (const int32 Index : Indices)
	{
		UVessaWidget* Focused = Services->GetFocusedWidget(Index);
		// The flag tells a user who had no focus from one whose widget has since been destroyed,
		// as the stored pointer can read as null for both.
		Users.Add(FVessaFocusSnapshotUser{Index, Focused, IsValid(Focused)});
	}
	bCaptured = true;
}

void FVessaFocusSnapshot::Reset()
{
	Owner.Reset();
	World.Reset();
	Users.Reset();
	bCaptured = false;
}

int32 FVessaFocusSnapshot::Restore(UVessaWidget* ClosedWidget)
{
	using VessaFocusSnapshotPrivate::IsAtOrInside;
	if (!bCaptured)
	{
		return 0;
	}
	// A record serves once. It is moved out and reset before any focus moves, so a nested Restore
	// finds nothing to do.
	const TArray<FVessaFocusSnapshotUser> Records = std::move(Users);
	UVessaWidget* SavedOwner = Owner.Get();
	UWorld* SavedWorld = World.Get();
	Reset();

	TWeakObjectPtr<UVessaUIInputServices> Services = SavedWorld ? UVessaUIInputServices::Get(SavedWorld) : nullptr;
	if (!Services.IsValid())
	{
		return 0;
	}
	return VessaFocusSnapshotPrivate::ForEachUserStillAsStamped(Services, [&](int32 UserIndex) {
		const FVessaFocusSnapshotUser* Record = Records.FindByPredicate([UserIndex](const FVessaFocusSnapshotUser& R) { return R.UserIndex == UserIndex; });
		UVessaWidget* Focused = Services->GetFocusedWidget(UserIndex);
		// Two kinds of user are acted on: those focused in the closed widget, and those who had
		// focus at capture and have none now. Focus elsewhere is left alone.
		const bool bInClosed = IsValid(Focused) && IsAtOrInside(Focused, ClosedWidget);
		const bool bLost = !IsValid(Focused) && Record && Record->bHadFocus;
		if (!bInClosed && !bLost)
		{
			return false;
		}
		// In order of preference: the widget that was captured for, the widget focused then, and
		// the scope's default, filled in below.
		UVessaWidget* Candidates[] = {SavedOwner, Record ? Record->FocusedWidget.Get() : nullptr, nullptr};
		for (int32 Step = 0; Step < 3 && Services.IsValid(); ++Step)
		{
			if (Step == 1 && !Record)
			{
				continue;
			}
			// The scope default is asked only when it is needed: finding it may be costly.
			UVessaWidget* Candidate = Step == 2 ? Services->GetScopeFocusTarget(UserIndex) : Candidates[Step];
			if (VessaUIFocus::TryFocusCandidate(Services.Get(), UserIndex, Candidate, ClosedWidget))
			{
				return true;
			}
		}
		// With no taker, focus is cleared rather than left in the closed widget. A user whose
		// focus was already lost has nothing to clear and is not counted.
		if (bInClosed && Services.IsValid())
		{
			Services->ClearFocus(Focused, UserIndex, 0);
			return true;
		}
		return false;
	});
}

// The candidate and its whole chain of parents must be started. Until the manager has begun play,
// awake is accepted too.
bool VessaUIFocus::IsUsableFocusTarget(UVessaWidget* Candidate, UVessaWidget* Excluded)
{
	if (!IsValid(Candidate) || (IsValid(Excluded) && VessaFocusSnapshotPrivate::IsAtOrInside(Candidate, Excluded)))
	{
		return false;
	}
	const UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(Candidate);
	const bool bAwakeIsEnough = Manager && !Manager->HasBegunPlay();
	TSet<const UVessaWidget*> Visited;
	for (const UVessaWidget* Link = Candidate; Link; Link = Link->GetParent())
	{
		// The visited set turns a loop among the parents into a refusal instead of an endless
		// walk.
		if (!IsValid(Link) || Visited.Contains(Link))
		{
			return false;
		}
		Visited.Add(Link);
		const EVessaWidgetLifecycleState State = Link->GetLifecycleState();
		const bool bStarted = State == EVessaWidgetLifecycleState::Started;
		if (!bStarted && !(bAwakeIsEnough && State == EVessaWidgetLifecycleState::Awake))
		{
			return false;
		}
	}
	if (Candidate->GetIsFocusable())
	{
		return true;
	}
	const UVessaUIBehaviour* Navigation = VessaNavigation::FindNavigationComponent(Candidate);
	return Navigation && VessaNavigation::CanNavigateToComponent(Navigation);
}

// True tells the caller to stop trying: focus was set, the services are gone, or the token changed
// although the call reported failure, so focus moved some other way. False leaves room for the
// next candidate.
bool VessaUIFocus::TryFocusCandidate(UVessaUIInputServices* Services, int32 UserIndex, UVessaWidget* Candidate, UVessaWidget* Excluded)
{
	if (!IsUsableFocusTarget(Candidate, Excluded))
	{
		return false;
	}
	TWeakObjectPtr<UVessaUIInputServices> Alive = Services;
	if (!Alive.IsValid())
	{
		return true;
	}
	const FVessaUIFocusToken Before = Services->GetFocusToken(UserIndex);
	const bool bSet = Services->SetFocusedWidget(Candidate, UserIndex);
	if (bSet || !Alive.IsValid())
	{
		return true;
	}
	return !(Services->GetFocusToken(UserIndex) == Before);
}

// Tries Fallback, then the scope's default, then clears. A user focused inside Widget is counted
// whichever of these happens.
int32 VessaUIFocus::RelocateFocusFrom(UVessaWidget* Widget, UVessaWidget* Fallback)
{
	UWorld* World = IsValid(Widget) ? Widget->GetWorld() : nullptr;
	TWeakObjectPtr<UVessaUIInputServices> Services = World ? UVessaUIInputServices::Get(World) : nullptr;
	if (!Services.IsValid())
	{
		return 0;
	}
	return VessaFocusSnapshotPrivate::ForEachUserStillAsStamped(Services, [&](int32 UserIndex) {
		UVessaWidget* Focused = Services->GetFocusedWidget(UserIndex);
		if (!VessaFocusSnapshotPrivate::IsAtOrInside(Focused, Widget))
		{
			return false;
		}
		if (!TryFocusCandidate(Services.Get(), UserIndex, Fallback, Widget)
			&& !(Services.IsValid() && TryFocusCandidate(Services.Get(), UserIndex, Services->GetScopeFocusTarget(UserIndex), Widget))
			&& Services.IsValid())
		{
			Services->ClearFocus(Focused, UserIndex, 0);
		}
		return true;
	});
}
