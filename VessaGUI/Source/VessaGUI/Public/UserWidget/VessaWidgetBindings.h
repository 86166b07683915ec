#pragma once
// What a user widget keeps of the property bindings its class declares once they resolved
// against the instantiated tree, and how each one learns that its value may have changed.
#include "CoreMinimal.h"
#include "FieldNotification/FieldId.h"
#include "UObject/WeakObjectPtr.h"
#include "UserWidget/VessaWidgetTree.h"
#include <memory>

class FProperty;
class UFunction;
class FVessaFieldPathObserverHolder;

UENUM(EVessaBindingUpdateMode, uint8, VessaGUI, Legacy = 0, Subscribed = 1, Polled = 2, Constant = 3)

struct FVessaResolvedPropertyBinding
{
	TWeakObjectPtr<UObject> Target;
	UFunction* Function = nullptr;
	UFunction* Setter = nullptr;
	FProperty* Property = nullptr;
	// The widget's own field that drives a legacy binding; invalid when none was found.
	UE::FieldNotification::FFieldId LegacyField;
	TArray<FVessaWidgetBindingPath> Dependencies;
	// Position in the class chain's collected list, so that a dump can name the declaration.
	int32 BindingIndex = INDEX_NONE;
	EVessaBindingUpdateMode Mode = EVessaBindingUpdateMode::Legacy;
	bool bForced = false;
	bool bIncomplete = false;
	bool bEvaluating = false;

	// Evaluated by the UI manager every frame.
	bool IsPolledEachFrame() const
	{
		return Mode == EVessaBindingUpdateMode::Polled || (Mode == EVessaBindingUpdateMode::Legacy && !LegacyField.IsValid());
	}
};

// Owns a path watcher; destroying it deactivates the watcher first, so that no change reaches a
// widget that is going away.
struct FVessaFieldPathWatcherDeleter
{
	VESSAGUI_API void operator()(FVessaFieldPathObserverHolder* Holder) const;
};
using FVessaFieldPathWatcherPtr = std::unique_ptr<FVessaFieldPathObserverHolder, FVessaFieldPathWatcherDeleter>;

namespace VessaUI
{
// Logs every live user widget that has resolved property bindings: its counts per update mode
// and why each polled binding is polled.
VESSAGUI_API void DumpPropertyBindings();
}

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
