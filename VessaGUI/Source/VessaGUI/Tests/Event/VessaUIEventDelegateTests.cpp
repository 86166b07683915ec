/*
 * Exercises event delegates that hold two kinds of receivers: entries naming a script function on
 * an object, and native listeners registered in code. Firing calls the entries first and then the
 * listeners, and each entry checks its own function and parameter type before the call. Targets
 * write their calls into a list, and a log device collects messages, so tests can compare both.
 * Later tests resolve entries that name a widget and a class instead of an object, and cover
 * script delegates used as listeners.
 */
#include "Event/VessaUIEventDelegate.h"
#include "Event/VessaUIInputTypes.h"
#include "Library/VessaUIBPLibrary.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Serialization/MemoryWriter.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaWidgetTestTypes.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

using EType = EVessaUIEventDelegateParameterType;

// One byte wide, which is what lets a function taking it be bound as a UInt8 parameter.
UENUM(EVessaTestByteChoice, uint8, VessaGUITests, First, Second)

struct FVessaTestPayload
{
	// The defaults, 7 and "default", differ from the stored values used below, so falling back to
	// a default struct is visible in the recorded call.
	USTRUCT_BODY(FVessaTestPayload, VessaGUITests)

	UPROPERTY(Count)
	int32 Count = 7;
	UPROPERTY(Label)
	FString Label = TEXT("default");
};

namespace
{
// The script functions the entries call; every call is written down.
class UDelegateTarget : public UObject
{
	UCLASS_BODY(UDelegateTarget, UObject, VessaGUITests)

public:
	// Records the call first and then runs the hook, so a hook that looks at Calls already finds
	// this one.
	UFUNCTION(OnFloat, FUNC_BlueprintCallable, "Value")
	void OnFloat(float Value) { Calls.Add(FString::Printf(TEXT("float %g"), Value)); Run(); }
	// Nine digits are printed so that the rounding of a widened float shows: 0.1f arrives as
	// 0.100000001.
	UFUNCTION(OnDouble, FUNC_BlueprintCallable, "Value")
	void OnDouble(double Value) { Calls.Add(FString::Printf(TEXT("double %.9g"), Value)); }
	UFUNCTION(OnInt32, FUNC_BlueprintCallable, "Value")
	void OnInt32(int32 Value) { Calls.Add(FString::Printf(TEXT("int32 %d"), Value)); }
	UFUNCTION(OnInt64, FUNC_BlueprintCallable, "Value")
	void OnInt64(int64 Value) { Calls.Add(FString::Printf(TEXT("int64 %lld"), static_cast<long long>(Value))); }
	UFUNCTION(OnEmpty, FUNC_BlueprintCallable)
	void OnEmpty() { Calls.Add(TEXT("empty")); Run(); }
	UFUNCTION(OnString, FUNC_BlueprintCallable, "Value")
	void OnString(FString Value) { Calls.Add(TEXT("string ") + Value); }
	UFUNCTION(OnName, FUNC_BlueprintCallable, "Value")
	void OnName(FName Value) { Calls.Add(TEXT("name ") + Value.ToString()); }
	UFUNCTION(OnText, FUNC_BlueprintCallable, "Value")
	void OnText(FText Value) { Calls.Add(TEXT("text ") + Value.ToString()); }
	UFUNCTION(OnVector, FUNC_BlueprintCallable, "Value")
	void OnVector(FVector Value) { Calls.Add(FString::Printf(TEXT("vector %g %g %g"), Value.X, Value.Y, Value.Z)); }
	UFUNCTION(OnPayload, FUNC_BlueprintCallable, "Value")
	void OnPayload(FVessaTestPayload Value) { Calls.Add(FString::Printf(TEXT("payload %d %s"), Value.Count, *Value.Label)); }
	UFUNCTION(OnChoice, FUNC_BlueprintCallable, "Value")
	void OnChoice(EVessaTestByteChoice Value) { Calls.Add(FString::Printf(TEXT("choice %d"), static_cast<int32>(Value))); }
	// Null is written out by name, so a call with a refused object differs from no call.
	UFUNCTION(OnWidget, FUNC_BlueprintCallable, "Value")
	void OnWidget(UVessaWidget* Value) { Calls.Add(TEXT("widget ") + (Value ? Value->GetDisplayName() : FString(TEXT("null")))); }
	UFUNCTION(OnUserWidget, FUNC_BlueprintCallable, "Value")
	void OnUserWidget(UVessaUserWidget* Value) { Calls.Add(TEXT("user widget ") + (Value ? Value->GetDisplayName() : FString(TEXT("null")))); }
	UFUNCTION(OnPointer, FUNC_BlueprintCallable, "Value")
	void OnPointer(UVessaPointerEventData* Value) { Calls.Add(Value ? TEXT("pointer") : TEXT("pointer null")); }
	// Takes an object type that cannot be bound; its text must never appear in the list.
	UFUNCTION(OnBehaviour, FUNC_BlueprintCallable, "Value")
	void OnBehaviour(UVessaUIBehaviour* Value) { (void)Value; Calls.Add(TEXT("behaviour")); }
	// Has a fitting parameter but also a return value, which alone must rule it out.
	UFUNCTION(WithResult, FUNC_BlueprintCallable, "Value")
	bool WithResult(float Value) { (void)Value; Calls.Add(TEXT("result")); return true; }
	// Both parameters have a supported type, so the rejection must come from their number.
	UFUNCTION(TwoValues, FUNC_BlueprintCallable, "A", "B")
	void TwoValues(float A, float B) { (void)A; (void)B; Calls.Add(TEXT("two")); }

	// Lets a test act in the middle of a firing, for example to fire again or remove targets. Of
	// the functions above, only OnFloat and OnEmpty call it.
	void Run()
	{
		if (OnCall)
		{
			OnCall(this);
		}
	}
	TArray<FString> Calls;
	// The tests store lambdas that refer to their local variables, so the target must not be
	// called once the test has returned.
	std::function<void(UDelegateTarget*)> OnCall;
};

class UDelegateTargetBehaviour : public UVessaUIBehaviour
{
	UCLASS_BODY(UDelegateTargetBehaviour, UVessaUIBehaviour, VessaGUITests)

public:
	// Same function name as on UDelegateTarget, but on a behaviour, so it can be reached through a
	// widget and a class.
	UFUNCTION(OnEmpty, FUNC_BlueprintCallable)
	void OnEmpty() { ++Calls; }
	int32 Calls = 0;
};

// Keeps the log lines written while it lives.
struct FLogCapture : public FOutputDevice
{
	// The lines are cleared after the device is added, so anything it receives while being added
	// does not count.
	FLogCapture()
	{
		FOutputDeviceRedirector::Get()->AddOutputDevice(this);
		Lines.Reset();
	}
	// The captures live on the stack; a device left registered would be written to after it is
	// gone.
	~FLogCapture() override { FOutputDeviceRedirector::Get()->RemoveOutputDevice(this); }
	// Verbosity and category are ignored, so a test that expects no lines fails on any message,
	// not just on warnings.
	void Serialize(const TCHAR* Message, ELogVerbosity::Type, const FName&) override { Lines.Add(Message); }
	bool Contains(const FString& Text) const
	{
		for (const FString& Line : Lines)
		{
			if (Line.Contains(Text))
			{
				return true;
			}
		}
		return false;
	}
	TArray<FString> Lines;
};

// Builds an entry by hand instead of through AddTarget, so a test can give it a stored value and a
// type that the delegate itself would not choose.
FVessaUIEventDelegateData StoredEntry(UObject* Target, const TCHAR* Function, EType Type, TArray<uint8> Buffer = {})
{
	FVessaUIEventDelegateData Entry;
	Entry.TargetObject = Target;
	Entry.FunctionName = FName(Function);
	Entry.ParamType = Type;
	Entry.ParamBuffer = std::move(Buffer);
	return Entry;
}

// Copies the value's memory as it lies, in the host's byte order, so it suits only trivially
// copyable types such as float.
template <typename T>
TArray<uint8> RawBytes(const T& Value)
{
	TArray<uint8> Bytes;
	Bytes.SetNum(sizeof(T));
	std::memcpy(Bytes.GetData(), &Value, sizeof(T));
	return Bytes;
}
}

TEST(VessaUIEventDelegate, ScriptTargetsRunBeforeNativeListenersAndAnEmptyListSkipsTheTypeCheck)
{
	FLogCapture Log;
	UDelegateTarget* Target = NewObject<UDelegateTarget>();
	FVessaUIEventDelegate_Float Event;
	Event.FireEvent(1.f);
	FVessaUIEventDelegate Plain(EType::Float);
	// A string into a float delegate would be a mismatch, but with no receivers the firing ends
	// before types are compared, so nothing is logged.
	Plain.FireEvent(TEXT("wrong type, nothing bound"));
	Plain.FireEvent(FString(TEXT("still nothing")));
	EXPECT_TRUE(Log.Lines.IsEmpty());

	// Registered before the target is added, yet expected to run after it: the two kinds have a
	// fixed order, whatever the order of binding.
	Event.RegisterLambda([Target](float Value) { Target->Calls.Add(FString::Printf(TEXT("listener %g"), Value)); });
	Event.AddTarget(Target, TEXT("OnFloat"));
	// The same object and function a second time adds no entry, so the target is called once per
	// firing.
	Event.AddTarget(Target, TEXT("OnFloat"));
	EXPECT_EQ(Event.EventList.Num(), 1);
	UVessaUIBPLibrary::VessaUIEventDelegate_Float_Execute(Event, 2.5f);
	EXPECT_EQ(Target->Calls, TArray<FString>({TEXT("float 2.5"), TEXT("listener 2.5")}));
}

TEST(VessaUIEventDelegate, AListenerThatUnbindsItselfIsDroppedOnceTheOutermostBroadcastEnds)
{
	FVessaUIEventDelegate_Int32 Event;
	TArray<FString> Heard;
	// Declared ahead of the lambda, which captures it by reference: the handle is known only after
	// registration has returned.
	FDelegateHandle SelfRemoving;
	Event.RegisterLambda([&Heard](int32 Value) { Heard.Add(FString::Printf(TEXT("first %d"), Value)); });
	// Unregisters itself in the middle of its own call. The running broadcast must survive that
	// and still reach the older listener.
	SelfRemoving = Event.RegisterLambda([&](int32 Value)
	{
		Heard.Add(FString::Printf(TEXT("second %d"), Value));
		Event.Unregister(SelfRemoving);
	});
	Event.FireEvent(1);
	// Only the first listener is left for this firing, hence a single entry with the value 2.
	Event.FireEvent(2);
	// The most recent listener runs first; its removal does not stop the older one.
	EXPECT_EQ(Heard, TArray<FString>({TEXT("second 1"), TEXT("first 1"), TEXT("first 2")}));
}

// A nested firing must run entries and listeners in full, and the depth counter must come back to
// zero when the outer one ends.
TEST(VessaUIEventDelegate, FiringFromInsideATargetRunsTheWholeSequenceOneLevelDeeper)
{
	UDelegateTarget* Target = NewObject<UDelegateTarget>();
	FVessaUIEventDelegate_Empty Event;
	Event.AddTarget(Target, TEXT("OnEmpty"));
	TArray<int32> DepthsSeen;
	Target->OnCall = [&](UDelegateTarget*)
	{
		DepthsSeen.Add(Event.FiringDepth);
		// Fires again only from the first call; without this condition the recursion would not
		// end.
		if (DepthsSeen.Num() == 1)
		{
			Event.FireEvent();
		}
	};
	int32 ListenerCalls = 0;
	Event.RegisterLambda([&ListenerCalls]() { ++ListenerCalls; });
	Event.FireEvent();
	// The outer firing sees depth 1 and the nested one depth 2.
	EXPECT_EQ(DepthsSeen, TArray<int32>({1, 2}));
	// Once for the nested firing and once for the outer one.
	EXPECT_EQ(ListenerCalls, 2);
	EXPECT_EQ(Event.FiringDepth, 0);
	EXPECT_EQ(Target->Calls.Num(), 2);
}

TEST(VessaUIEventDelegate, AFloatDelegateFiredWithoutAValueReportsTheMismatchAndCallsNothing)
{
	UDelegateTarget* Target = NewObject<UDelegateTarget>();
	FVessaUIEventDelegate_Float Event;
	Event.AddTarget(Target, TEXT("OnFloat"));
	// Started after the target is bound, so the lines it holds come from the firing.
	FLogCapture Log;
	UVessaUIBPLibrary::VessaUIEventDelegateExecuteEmpty(Event);
	// The whole sentence is compared, including both type names, so a change of wording in the
	// delegate has to be repeated here.
	EXPECT_TRUE(Log.Contains(TEXT("VessaUIEventDelegate parameter type must be the same as your declaration. support parameter type: Float, execute parameter type: Empty")))
		<< (Log.Lines.IsEmpty() ? std::string("no log") : std::string(TCHAR_TO_UTF8(*Log.Lines[0])));
	EXPECT_TRUE(Target->Calls.IsEmpty());
}

// Removing entries must not shift the list while a firing walks over it. They are emptied in place
// first, and the list shrinks in a later removal outside any firing.
TEST(VessaUIEventDelegate, RemovingTargetsWhileFiringClearsThemInPlaceAndShrinksTheListLater)
{
	UDelegateTarget* A = NewObject<UDelegateTarget>();
	UDelegateTarget* B = NewObject<UDelegateTarget>();
	FVessaUIEventDelegate_Empty Event;
	Event.AddTarget(A, TEXT("OnEmpty"));
	Event.AddTarget(B, TEXT("OnEmpty"));
	// This third call leaves no further entry behind: the list is later counted as three, namely
	// A, B and the path-bound one added below.
	Event.AddTarget(B, TEXT("OnEmpty"), true);
	// A path-bound entry of the same function is never removed this way.
	FVessaUIEventDelegateData PathBound;
	// Names its receiver by widget and class and leaves the target object unset, which is what
	// sets it apart from the two entries above.
	PathBound.HelperWidget = VessaWidgetTests::MakeWidget(nullptr, TEXT("Owner"));
	PathBound.HelperClass = UVessaWidget::StaticClass();
	PathBound.FunctionName = TEXT("OnEmpty");
	PathBound.ParamType = EType::Empty;
	Event.EventList.Add(PathBound);
	int32 RemovedWhileFiring = -1;
	// A null object matches any target, so this covers both A and B. It runs inside A's call,
	// before B has had its turn.
	A->OnCall = [&](UDelegateTarget*) { RemovedWhileFiring = Event.RemoveTargets(nullptr, TEXT("OnEmpty")); };
	Event.FireEvent();
	// Two entries match, A's and B's; the path-bound one is not counted.
	EXPECT_EQ(RemovedWhileFiring, 2);
	// B's entry still occupies its slot, but it has been emptied and the firing passes over it.
	EXPECT_TRUE(B->Calls.IsEmpty());
	EXPECT_EQ(Event.EventList.Num(), 3);
	// Nothing matches, so the answer is 0, but as no firing is under way the call also drops the
	// two emptied slots, taking the list from 3 to 1.
	EXPECT_EQ(Event.RemoveTargets(nullptr, TEXT("OnFloat")), 0);
	EXPECT_EQ(Event.EventList.Num(), 1);
	EXPECT_EQ(Event.EventList[0].HelperWidget, PathBound.HelperWidget);
}

// The entry-level rules, one case each: how a target is found, which functions may be
// called, and what a stored value becomes.
TEST(VessaUIEventDelegate, EntriesResolveCheckAndCallAsTheirTypesSay)
{
	// Arrange fills the delegate, Fire triggers it, and the rest says what must have happened. A
	// null ExpectedLog does not mean "don't care": it demands that nothing was logged.
	struct FCase
	{
		const TCHAR* Name;
		std::function<void(FVessaUIEventDelegate&, UDelegateTarget*)> Arrange;
		std::function<void(FVessaUIEventDelegate&)> Fire;
		TArray<FString> ExpectedCalls;
		const TCHAR* ExpectedLog;
	};
	// A plain widget and not a user widget, which the last case needs in order to hand over an
	// object of the wrong class.
	UVessaWidget* PlainWidget = VessaWidgetTests::MakeWidget(nullptr, TEXT("Plain"));
	// Where a stored buffer is too short, the missing bytes count as zero: {0x34, 0x12} becomes 34
	// 12 00 00, which a little-endian host reads as 0x1234, or 4660.
	const FCase Cases[] = {
		{TEXT("float fired into a double entry is widened"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T) { E.SupportParameterType = EType::Float; E.AddTarget(T, TEXT("OnDouble")); E.EventList[0].ParamType = EType::Double; },
			[](FVessaUIEventDelegate& E) { E.FireEvent(0.1f); }, {TEXT("double 0.100000001")}, TEXT("automatic convert it from float to double")},
		{TEXT("double fired into a float entry is narrowed"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T) { E.SupportParameterType = EType::Double; E.AddTarget(T, TEXT("OnFloat")); E.EventList[0].ParamType = EType::Float; },
			[](FVessaUIEventDelegate& E) { E.FireEvent(0.5); }, {TEXT("float 0.5")}, TEXT("from double to float")},
		{TEXT("int32 into an int64 entry is refused for that entry only"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T)
			{
				E.SupportParameterType = EType::Int32;
				E.AddTarget(T, TEXT("OnInt64"));
				// Changed by hand after binding, so the entry wants an int64 while the delegate
				// fires an int32. Unlike float and double, these two are not converted.
				E.EventList[0].ParamType = EType::Int64;
				// The second entry shows that a refusal ends only the entry concerned, not the
				// firing.
				E.AddTarget(T, TEXT("OnInt32"));
			},
			[](FVessaUIEventDelegate& E) { E.FireEvent(int32(5)); }, {TEXT("int32 5")}, TEXT("Parameter type not equal!")},
		{TEXT("a function with a result is never called"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T) { E.SupportParameterType = EType::Float; E.AddTarget(T, TEXT("WithResult")); },
			[](FVessaUIEventDelegate& E) { E.FireEvent(1.f); }, {}, TEXT("Target function: WithResult not supported!")},
		{TEXT("a function with two parameters is never called"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T) { E.SupportParameterType = EType::Float; E.AddTarget(T, TEXT("TwoValues")); },
			[](FVessaUIEventDelegate& E) { E.FireEvent(1.f); }, {}, TEXT("Target function: TwoValues not supported!")},
		{TEXT("a missing function is reported"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T) { E.SupportParameterType = EType::Float; E.AddTarget(T, TEXT("NoSuchFunction")); },
			[](FVessaUIEventDelegate& E) { E.FireEvent(1.f); }, {}, TEXT("Target function: NoSuchFunction not exist!")},
		{TEXT("an entry without a type is not valid"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T) { E.EventList.Add(StoredEntry(T, TEXT("OnEmpty"), EType::None)); },
			[](FVessaUIEventDelegate& E) { E.FireEvent(); }, {}, TEXT("Not valid VessaGUIEventDelegate.")},
		{TEXT("an entry wanting the value of a valueless firing is skipped"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T)
			{
				E.EventList.Add(StoredEntry(T, TEXT("OnFloat"), EType::Float));
				// The entry asks for the fired value instead of a stored one, but this firing has
				// none to give. The entry after it must still be called.
				E.EventList[0].bUseNativeParameter = true;
				E.AddTarget(T, TEXT("OnEmpty"));
			},
			[](FVessaUIEventDelegate& E) { E.FireEvent(); }, {TEXT("empty")}, TEXT("you must FireEvent with your own parameter!")},
		{TEXT("a stored old-form vector is widened"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T)
			{
				// Three floats make 12 bytes, half of what an FVector of three doubles takes. The
				// chosen numbers are exact in both types, so the printed result needs no
				// tolerance.
				TArray<uint8> Old;
				for (float F : {1.5f, -2.f, 3.25f}) Old.Append(RawBytes(F));
				E.EventList.Add(StoredEntry(T, TEXT("OnVector"), EType::Vector3, Old));
			},
			[](FVessaUIEventDelegate& E) { E.FireEvent(); }, {TEXT("vector 1.5 -2 3.25")}, nullptr},
		{TEXT("a short stored int32 is padded with zero bytes"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T) { E.EventList.Add(StoredEntry(T, TEXT("OnInt32"), EType::Int32, {0x34, 0x12})); },
			[](FVessaUIEventDelegate& E) { E.FireEvent(); }, {TEXT("int32 4660")}, nullptr},
		{TEXT("stored strings, names and texts use their archive forms"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T)
			{
				// The bytes are produced by real archive writers, so the delegate has to read back
				// exactly what serialization writes.
				TArray<uint8> StringBytes, NameBytes, TextBytes;
				// Contains a letter outside ASCII, so a reader that handled only one byte per
				// character would be noticed.
				FString S = TEXT("héllo");
				FMemoryWriter StringWriter(StringBytes);
				StringWriter << S;
				// A name is stored as a written string, not as an FName; the entry's type alone
				// says what it becomes when read.
				FString N = TEXT("Confirm");
				FMemoryWriter NameWriter(NameBytes);
				NameWriter << N;
				FText Tx = FText::FromString(TEXT("Ready"));
				FMemoryWriter TextWriter(TextBytes);
				TextWriter << Tx;
				E.EventList.Add(StoredEntry(T, TEXT("OnString"), EType::String, StringBytes));
				E.EventList.Add(StoredEntry(T, TEXT("OnName"), EType::Name, NameBytes));
				E.EventList.Add(StoredEntry(T, TEXT("OnText"), EType::Text, TextBytes));
			},
			[](FVessaUIEventDelegate& E) { E.FireEvent(); }, {TEXT("string héllo"), TEXT("name Confirm"), TEXT("text Ready")}, nullptr},
		{TEXT("a struct value written for another struct gives the defaults"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T)
			{
				FVessaUIEventDelegateData Matching = StoredEntry(T, TEXT("OnPayload"), EType::Struct);
				// The struct's value is kept as property text, here with a count of 3 and the
				// label "set".
				Matching.StructValue = TEXT("(Count=3,Label=\"set\")");
				Matching.StructValueType = FVessaTestPayload::StaticStruct();
				FVessaUIEventDelegateData Other = Matching;
				// The copy keeps the same text and function and differs only in the recorded
				// struct type. That is enough to discard the text, so the call receives 7 and
				// "default".
				Other.StructValueType = FVessaUIActionHandle::StaticStruct();
				E.EventList.Add(Matching);
				E.EventList.Add(Other);
			},
			[](FVessaUIEventDelegate& E) { E.FireEvent(); }, {TEXT("payload 3 set"), TEXT("payload 7 default")}, nullptr},
		{TEXT("a one-byte enum parameter binds as UInt8"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T) { E.SupportParameterType = EType::UInt8; E.AddTarget(T, TEXT("OnChoice")); },
			[](FVessaUIEventDelegate& E) { E.FireEvent(uint8(1)); }, {TEXT("choice 1")}, nullptr},
		{TEXT("a behaviour parameter cannot be bound"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T) { E.EventList.Add(StoredEntry(T, TEXT("OnBehaviour"), EType::Asset)); },
			[](FVessaUIEventDelegate& E) { E.FireEvent(); }, {}, TEXT("OnBehaviour not supported!")},
		{TEXT("a stored pointer event has no stored form and passes none"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T) { E.EventList.Add(StoredEntry(T, TEXT("OnPointer"), EType::PointerEvent)); },
			[](FVessaUIEventDelegate& E) { E.FireEvent(); }, {TEXT("pointer null")}, nullptr},
		{TEXT("an object of another class than the parameter's is passed as none"),
			[](FVessaUIEventDelegate& E, UDelegateTarget* T)
			{
				E.SupportParameterType = EType::VessaWidget;
				// The fired widget is not a UVessaUserWidget, so this function is still called but
				// with null, while OnWidget below receives the object itself.
				E.AddTarget(T, TEXT("OnUserWidget"));
				E.AddTarget(T, TEXT("OnWidget"));
			},
			[PlainWidget](FVessaUIEventDelegate& E) { E.FireEvent(PlainWidget); }, {TEXT("user widget null"), TEXT("widget Plain")}, nullptr},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		// Target and delegate are new for each case, so neither recorded calls nor entries carry
		// over.
		UDelegateTarget* Target = NewObject<UDelegateTarget>();
		FVessaUIEventDelegate Event;
		Case.Arrange(Event, Target);
		// Created after Arrange, so only messages from the firing itself are judged.
		FLogCapture Log;
		Case.Fire(Event);
		EXPECT_EQ(Target->Calls, Case.ExpectedCalls);
		if (Case.ExpectedLog)
		{
			EXPECT_TRUE(Log.Contains(Case.ExpectedLog));
		}
		else
		{
			EXPECT_TRUE(Log.Lines.IsEmpty());
		}
		// A rejected function is looked up again next time, a good one stays cached.
		for (const FVessaUIEventDelegateData& Entry : Event.EventList)
		{
			// Picks the cases in which nothing was called, leaving out the entry without a type.
			if (Case.ExpectedCalls.IsEmpty() && Entry.ParamType != EType::None)
			{
				EXPECT_EQ(Entry.CacheFunction, nullptr);
			}
		}
	}
}

TEST(VessaUIEventDelegate, BindingPathsFindTheirReceiverAndSayWhyNot)
{
	UVessaWidget* Widget = VessaWidgetTests::MakeWidget(nullptr, TEXT("Panel"));
	UDelegateTargetBehaviour* First = Widget->AddComponent<UDelegateTargetBehaviour>();
	UDelegateTargetBehaviour* Second = Widget->AddComponent<UDelegateTargetBehaviour>();
	// A third component of another class, so the positions are 0 and 1 for the two targets and 2
	// for this one.
	Widget->AddComponent<UTestBehaviour>();
	// An Index of -1 means that no position is given, and NAME_None that no component name is
	// given.
	struct FCase
	{
		UVessaWidget* Widget;
		UClass* Class;
		int32 Index;
		FName Name;
		UObject* Expected;
		int32 ExpectedIndex;
		FString ExpectedError;
	};
	// A given position must hold the right class, and a name picks among components of the class.
	// With neither, the class must occur exactly once on the widget. When the widget itself is the
	// receiver the reported index stays -1, as it is not one of its own components.
	const FCase Cases[] = {
		{nullptr, UVessaWidget::StaticClass(), -1, NAME_None, nullptr, -1, TEXT("target widget is missing")},
		{Widget, nullptr, -1, NAME_None, nullptr, -1, TEXT("target class is missing")},
		{Widget, UVessaWidget::StaticClass(), -1, NAME_None, Widget, -1, TEXT("")},
		{Widget, UVessaUserWidget::StaticClass(), -1, NAME_None, nullptr, -1, TEXT("target class 'VessaUserWidget' is not supported")},
		{Widget, UTestVisual::StaticClass(), -1, NAME_None, nullptr, -1, TEXT("widget 'Panel' no longer has visual 'TestVisual'")},
		{Widget, UDelegateTargetBehaviour::StaticClass(), 1, NAME_None, Second, 1, TEXT("")},
		{Widget, UDelegateTargetBehaviour::StaticClass(), 2, NAME_None, nullptr, -1, TEXT("behaviour 2 on widget 'Panel' is no longer a 'DelegateTargetBehaviour'")},
		{Widget, UDelegateTargetBehaviour::StaticClass(), 5, NAME_None, nullptr, -1, TEXT("widget 'Panel' no longer has a behaviour at position 5")},
		{Widget, UDelegateTargetBehaviour::StaticClass(), -1, NAME_None, nullptr, -1, TEXT("component class 'DelegateTargetBehaviour' is ambiguous on widget 'Panel'")},
		{Widget, UDelegateTargetBehaviour::StaticClass(), -1, First->GetFName(), First, 0, TEXT("")},
		{Widget, UDelegateTargetBehaviour::StaticClass(), -1, FName(TEXT("Nobody")), nullptr, -1,
			TEXT("component 'Nobody' of class 'DelegateTargetBehaviour' is missing on widget 'Panel'")},
		{Widget, UTestBehaviour::StaticClass(), -1, NAME_None, Widget->GetAllComponents()[2], 2, TEXT("")},
		{Widget, UQuietBehaviour::StaticClass(), -1, NAME_None, nullptr, -1, TEXT("component class 'QuietBehaviour' is missing on widget 'Panel'")},
	};
	for (const FCase& Case : Cases)
	{
		// Both outputs start with values no case expects, so the checks below also prove that they
		// are written each time, with an empty error on success.
		int32 FoundIndex = 99;
		FString Error = TEXT("stale");
		UObject* Found = VessaUIEventDelegate::FindBindingTarget(Case.Widget, Case.Class, Case.Index, Case.Name, &FoundIndex, &Error);
		EXPECT_EQ(Found, Case.Expected) << TCHAR_TO_UTF8(*Case.ExpectedError);
		EXPECT_EQ(FoundIndex, Case.ExpectedIndex) << TCHAR_TO_UTF8(*Case.ExpectedError);
		EXPECT_EQ(Error, Case.ExpectedError);
	}

	// An entry bound by class alone waits while the class is ambiguous; once resolved it keeps
	// the position and follows whatever component holds it after its receiver died.
	FVessaUIEventDelegate Event;
	// Holds neither a position nor a component name, so only the class leads to the receiver.
	FVessaUIEventDelegateData Entry;
	Entry.HelperWidget = Widget;
	Entry.HelperClass = UDelegateTargetBehaviour::StaticClass();
	Entry.FunctionName = TEXT("OnEmpty");
	Entry.ParamType = EType::Empty;
	Event.EventList.Add(Entry);
	Event.FireEvent();
	// First and Second both fit, so neither is chosen and neither is called.
	EXPECT_EQ(First->Calls + Second->Calls, 0);
	// Leaves Second as the only component of its class and moves it from position 1 to 0.
	Widget->RemoveComponent(First);
	Event.FireEvent();
	EXPECT_EQ(Second->Calls, 1);
	// The successful firing has written the position it found back into the entry.
	EXPECT_EQ(Event.EventList[0].HelperComponentIndex, 0);
	UDelegateTargetBehaviour* Replacement = Widget->AddComponent<UDelegateTargetBehaviour>();
	// Puts the newcomer at the saved position 0 and pushes Second to 1, so position and former
	// receiver now point to different components.
	Widget->MoveComponentToIndex(Replacement, 0);
	// Until now the entry has Second as its receiver; with it dead, the next firing must look at
	// position 0 again and so reaches Replacement.
	Second->MarkAsGarbage();
	Event.FireEvent();
	EXPECT_EQ(Replacement->Calls, 1);
}

namespace
{
// Receives the float through a bound script delegate, so it stands on the listener side and never
// appears in the entry list.
class UScriptListener : public UObject
{
	UCLASS_BODY(UScriptListener, UObject, VessaGUITests)

public:
	UFUNCTION(HandleFloat, FUNC_BlueprintCallable, "Value")
	void HandleFloat(float Value) { Heard.Add(Value); }
	TArray<float> Heard;
};
}

TEST(VessaUIEventDelegate, ScriptDelegatesRegisterAsListenersThatStopWithTheirObject)
{
	FVessaUIEventDelegate_Float Event;
	UScriptListener* Listener = NewObject<UScriptListener>();
	FVessaUIEventDelegate_Float_DynamicDelegate Script;
	Script.BindUFunction(Listener, TEXT("HandleFloat"));
	// The returned handle is the means of taking this listener off again; binding the same
	// function to another script delegate would not identify it.
	const FVessaUIDelegateHandleWrapper Handle = UVessaUIBPLibrary::VessaUIEventDelegate_Float_Register(Event, Script);
	EXPECT_TRUE(Handle.DelegateHandle.IsValid());
	UVessaUIBPLibrary::VessaUIEventDelegate_Float_Execute(Event, 4.f);
	UVessaUIBPLibrary::VessaUIEventDelegate_Float_Unregister(Event, Handle);
	UVessaUIBPLibrary::VessaUIEventDelegate_Float_Execute(Event, 5.f);
	// The 4 came while registered; the 5 was fired after the handle had been given back and must
	// not arrive.
	EXPECT_EQ(Listener->Heard, TArray<float>({4.f}));

	// Registered once more so that this time the end comes from the object's death and not from
	// unregistering.
	UVessaUIBPLibrary::VessaUIEventDelegate_Float_Register(Event, Script);
	Listener->MarkAsGarbage();
	UVessaUIBPLibrary::VessaUIEventDelegate_Float_Execute(Event, 6.f);
	// The list still ends at 4: the firing with 6 skipped the dead object. Listener is read here
	// as a raw pointer, which works only because it has not been collected yet.
	EXPECT_EQ(Listener->Heard, TArray<float>({4.f}));
}
