#pragma once
// Focus moved on behalf of other code: FVessaFocusSnapshot records every user's focus when a
// popup or menu opens and gives it back when it closes; RelocateFocusFrom moves focus off a
// widget that is hidden, closed or disabled. Focus belongs to users; one user's move never
// touches another's, and a user whose focus moved meanwhile is left alone.
#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class UVessaUIInputServices;
class UVessaWidget;
class UWorld;

struct FVessaFocusSnapshotUser
{
	int32 UserIndex = 0;
	TWeakObjectPtr<UVessaWidget> FocusedWidget;
	// The focused widget was live at capture.
	bool bHadFocus = false;
};

struct VESSAGUI_API FVessaFocusSnapshot
{
	// The widget the snapshot is taken for: the opener of a popup, else the popup.
	TWeakObjectPtr<UVessaWidget> Owner;
	TWeakObjectPtr<UWorld> World;
	TArray<FVessaFocusSnapshotUser> Users;
	bool bCaptured = false;

	// Nothing, and the snapshot unchanged, for a dead widget or a world without input services.
	void Capture(UVessaWidget* Widget);
	void Reset();
	// Gives focus back to users that sat in the closed widget or lost theirs: the owner, then
	// the recorded widget, then the scope's default. Restores at most once; the number of users
	// whose focus was moved or cleared.
	int32 Restore(UVessaWidget* ClosedWidget);
};

namespace VessaUIFocus
{
// Users whose focus sat on the widget or inside it go to the fallback, else to their scope's
// default, else lose focus; the number of users moved or cleared.
VESSAGUI_API int32 RelocateFocusFrom(UVessaWidget* Widget, UVessaWidget* Fallback);
// True when the candidate took the focus, when the services went away meanwhile, or when the
// user's focus moved anyway.
VESSAGUI_API bool TryFocusCandidate(UVessaUIInputServices* Services, int32 UserIndex, UVessaWidget* Candidate, UVessaWidget* Excluded);
// Live and started all the way up (awake is enough before the UI manager starts widgets),
// outside the excluded widget, and focusable or navigable.
VESSAGUI_API bool IsUsableFocusTarget(UVessaWidget* Candidate, UVessaWidget* Excluded);
}
