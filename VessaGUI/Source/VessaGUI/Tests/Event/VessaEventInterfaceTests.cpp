/*
 * Calls event operations through the interfaces' static Execute functions on plain objects, native
 * classes and script subclasses. A script override takes precedence over the native handler, and a
 * reflected function with the operation's name counts only if its signature matches too. An object
 * that offers no handler yields false, and its arguments stay untouched. The handlers record what
 * they receive, so a test can tell a call that returned false from no call at all.
 */
#include "Event/VessaKeyInterface.h"
#include "Event/VessaNavigationInterface.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaUIScrollbarInterface.h"
#include "UObject/ScriptClass.h"

#include <gtest/gtest.h>

namespace
{
// A native component that handles presses and consumes them.
class UConsumingPressHandler : public UObject, public IVessaPointerDownUpInterface
{
	UCLASS_BODY(UConsumingPressHandler, UObject, VessaGUITests)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)

public:
	// Answers false where OnPointerUp answers true, so a test can see that the result comes from
	// the handler that was called.
	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override
	{
		LastEventData = EventData;
		++Downs;
		return false;
	}
	bool OnPointerUp_Implementation(UVessaPointerEventData*) override { return true; }
	int32 Downs = 0;
	UVessaPointerEventData* LastEventData = nullptr;
};

// A clickable native class; script subclasses override its click.
class UClickTarget : public UObject, public IVessaPointerClickInterface, public IVessaNavigationInterface, public IVessaKeyInterface
{
	UCLASS_BODY(UClickTarget, UObject, VessaGUITests)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaNavigationInterface)
	IMPLEMENTS_INTERFACE(IVessaKeyInterface)

public:
	// Answers true while the script override in the test answers false; together with the counter
	// this shows which of the two ran.
	bool OnPointerClick_Implementation(UVessaPointerEventData*) override
	{
		++NativeClicks;
		return true;
	}
	// Only key down is overridden. Key up is left to the interface's default, which must leave the
	// event unhandled.
	void OnKeyDown_Implementation(UVessaKeyEventData* EventData) override { EventData->SetHandled(); }
	bool CanNavigateHere_Implementation() const override { return true; }
	int32 NativeClicks = 0;
};

// Has a reflected function named like the click operation that takes something else.
class UClickLookalike : public UObject
{
	UCLASS_BODY(UClickLookalike, UObject, VessaGUITests)

public:
	// Shares only name and result type with the click operation. A call made by name alone would
	// hand its int32 parameter the bytes of an event pointer.
	UFUNCTION(OnPointerClick, FUNC_BlueprintCallable, "Count")
	bool OnPointerClick(int32 Count)
	{
		LastCount = Count;
		++Calls;
		return true;
	}
	int32 Calls = 0;
	int32 LastCount = 0;
};

// Implements no interface but has a press handler of exactly the operation's form.
class UMatchingPressFunction : public UObject
{
	UCLASS_BODY(UMatchingPressFunction, UObject, VessaGUITests)

public:
	// Name, parameter type and bool result all agree with the press operation, which is enough for
	// it to be called.
	UFUNCTION(OnPointerDown, FUNC_BlueprintCallable, "EventData")
	bool OnPointerDown(UVessaPointerEventData* EventData)
	{
		Seen = EventData;
		return true;
	}
	UVessaPointerEventData* Seen = nullptr;
};

// Implements an interface, but none of those whose operations the test calls on it. Being some
// Vessa interface must not be enough.
class UScrollbarMarkerOnly : public UObject, public IVessaUIScrollbarInterface
{
	UCLASS_BODY(UScrollbarMarkerOnly, UObject, VessaGUITests)
	IMPLEMENTS_INTERFACE(IVessaUIScrollbarInterface)
};

// A navigation target that the script overrides hand out.
class UNavigationTarget : public UObject, public IVessaNavigationInterface
{
	// Adds no handlers of its own, so what it does on navigation comes from the interface's
	// defaults or from a script override.
	UCLASS_BODY(UNavigationTarget, UObject, VessaGUITests)
	IMPLEMENTS_INTERFACE(IVessaNavigationInterface)
};
}

TEST(VessaEventInterfaces, ANativeHandlerThatConsumesTheEventAnswersFalse)
{
	UConsumingPressHandler* Handler = NewObject<UConsumingPressHandler>();
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	EXPECT_FALSE(IVessaPointerDownUpInterface::Execute_OnPointerDown(Handler, Data));
	EXPECT_EQ(Handler->Downs, 1);
	EXPECT_EQ(Handler->LastEventData, Data);
	EXPECT_TRUE(IVessaPointerDownUpInterface::Execute_OnPointerUp(Handler, Data));
}

TEST(VessaEventInterfaces, AScriptOverrideRunsInsteadOfTheNativeHandlerAndItsResultIsReturned)
{
	UClass* Script = UE::CoreUObject::CreateScriptClass(UClickTarget::StaticClass(), TEXT("ScriptClickTarget"));
	ASSERT_NE(Script, nullptr);
	// The override below captures nothing, so what it receives gets out through this static.
	static UVessaPointerEventData* SeenByScript = nullptr;
	UE::CoreUObject::OverrideEvent(Script, TEXT("OnPointerClick"), [](UObject*, UFunction* F, void* Parms)
	{
		// Parameters are read out of the raw call frame by name; the type given to GetParam has to
		// match the declared one. The result is written into the same frame.
		SeenByScript = *F->GetParam<UVessaPointerEventData*>(Parms, TEXT("EventData"));
		*F->GetParam<bool>(Parms, TEXT("ReturnValue")) = false;
	});
	UClickTarget* Target = NewObject<UClickTarget>(GetTransientPackage(), Script);
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	// False can only come from the script, since the native handler would have answered true and
	// raised its counter.
	EXPECT_FALSE(IVessaPointerClickInterface::Execute_OnPointerClick(Target, Data));
	EXPECT_EQ(SeenByScript, Data);
	EXPECT_EQ(Target->NativeClicks, 0);

	// An instance of the native class itself: overriding the event in the script subclass must not
	// change its parent.
	UClickTarget* Plain = NewObject<UClickTarget>();
	EXPECT_TRUE(IVessaPointerClickInterface::Execute_OnPointerClick(Plain, Data));
	EXPECT_EQ(Plain->NativeClicks, 1);
}

TEST(VessaEventInterfaces, AFunctionOfTheOperationsNameButAnotherSignatureIsNeverCalled)
{
	UClickLookalike* Lookalike = NewObject<UClickLookalike>();
	EXPECT_FALSE(IVessaPointerClickInterface::Execute_OnPointerClick(Lookalike, NewObject<UVessaPointerEventData>()));
	// False is also what an object without a handler yields, so only the counter proves the
	// function was not entered.
	EXPECT_EQ(Lookalike->Calls, 0);

	// One of exactly the operation's form is called although the class implements nothing.
	UMatchingPressFunction* Matching = NewObject<UMatchingPressFunction>();
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	EXPECT_TRUE(IVessaPointerDownUpInterface::Execute_OnPointerDown(Matching, Data));
	EXPECT_EQ(Matching->Seen, Data);
}

TEST(VessaEventInterfaces, ObjectsWithoutTheOperationGetFalseAndNoCall)
{
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	UScrollbarMarkerOnly* Marker = NewObject<UScrollbarMarkerOnly>();
	EXPECT_FALSE(IVessaPointerClickInterface::Execute_OnPointerClick(Marker, Data));
	EXPECT_FALSE(IVessaPointerDownUpInterface::Execute_OnPointerDown(Marker, Data));
	EXPECT_FALSE(IVessaNavigationInterface::Execute_CanNavigateHere(Marker));

	UNavigationTarget* Previous = NewObject<UNavigationTarget>();
	// Filled beforehand because OnNavigate takes the result in and out; with no handler the
	// caller's object must still be there afterwards.
	TScriptInterface<IVessaNavigationInterface> Result(Previous);
	EXPECT_FALSE(IVessaNavigationInterface::Execute_OnNavigate(Marker, EVessaUINavigationDirection::Left, Result));
	EXPECT_EQ(Result.GetObject(), Previous);
}

TEST(VessaEventInterfaces, NavigationAndKeyOperationsReachNativeAndScriptHandlers)
{
	UClickTarget* Native = NewObject<UClickTarget>();
	EXPECT_TRUE(IVessaNavigationInterface::Execute_CanNavigateHere(Native));
	UVessaKeyEventData* Key = NewObject<UVessaKeyEventData>();
	// Key operations return nothing here, so the handled flag on the event is the only sign that
	// the handler ran.
	IVessaKeyInterface::Execute_OnKeyDown(Native, Key);
	EXPECT_TRUE(Key->bHandled);
	UVessaKeyEventData* Up = NewObject<UVessaKeyEventData>();
	IVessaKeyInterface::Execute_OnKeyUp(Native, Up);
	EXPECT_FALSE(Up->bHandled);

	// A script navigation handler reads the caller's result and hands back its replacement.
	UClass* Script = UE::CoreUObject::CreateScriptClass(UNavigationTarget::StaticClass(), TEXT("ScriptNavigationTarget"));
	ASSERT_NE(Script, nullptr);
	// Replacement gets its object below, on each run of the test, because a static's initialiser
	// runs just once per process.
	static UObject* Replacement = nullptr;
	static UObject* SeenResult = nullptr;
	static EVessaUINavigationDirection SeenDirection = EVessaUINavigationDirection::None;
	Replacement = NewObject<UNavigationTarget>();
	UE::CoreUObject::OverrideEvent(Script, TEXT("OnNavigate"), [](UObject*, UFunction* F, void* Parms)
	{
		SeenDirection = *F->GetParam<EVessaUINavigationDirection>(Parms, TEXT("direction"));
		// Points into the call frame. The caller's object has to be read before the assignment
		// that follows, which overwrites it in place.
		auto* Result = F->GetParam<TScriptInterface<IVessaNavigationInterface>>(Parms, TEXT("result"));
		SeenResult = Result->GetObject();
		*Result = static_cast<UNavigationTarget*>(Replacement);
		*F->GetParam<bool>(Parms, TEXT("ReturnValue")) = true;
	});
	// Held as a plain UObject, so the handler must be found through the object's class and not
	// through its C++ type.
	UObject* Handler = NewObject<UObject>(GetTransientPackage(), Script);
	UNavigationTarget* Original = NewObject<UNavigationTarget>();
	TScriptInterface<IVessaNavigationInterface> Result(Original);
	EXPECT_TRUE(IVessaNavigationInterface::Execute_OnNavigate(Handler, EVessaUINavigationDirection::Down, Result));
	EXPECT_EQ(SeenDirection, EVessaUINavigationDirection::Down);
	EXPECT_EQ(SeenResult, Original);
	// The value written inside the script's frame has travelled back into the caller's variable.
	EXPECT_EQ(Result.GetObject(), Replacement);
}
