/*
 * Keeps a list of target functions and calls them when a control fires a value. A firing must
 * match the declared SupportParameterType; then each entry is called either with the fired value
 * or with the value stored in the entry, depending on bUseNativeParameter. Targets may fire, add
 * or remove during a call, so the loops work by index and FiringDepth tells RemoveTargets whether
 * it may shrink the list. The function lookup and the call itself are done by the entry.
 */
#include "Event/VessaUIEventDelegate.h"
#include "Core/VessaGUILog.h"
#include "Event/VessaPointerEventData.h"
#include "UObject/UnrealType.h"

#define LOCTEXT_NAMESPACE "VessaGUIEventDelegate"

namespace
{
using EType = EVessaUIEventDelegateParameterType;

// Calls the entry with its own stored value. ResolveTarget has to run first, since it may fill in
// TargetObject; an entry without a live target is skipped silently.
void CallStored(FVessaUIEventDelegateData& Entry)
{
	if (!Entry.ResolveTarget())
	{
		return;
	}
	UObject* Target = Entry.TargetObject;
	if (Entry.IsCacheFunctionValid(Target))
	{
		Entry.ExecuteWithStoredParameter(Target, Entry.CacheFunction);
	}
	else
	{
		// A null argument tells FindAndExecute to use the stored parameter.
		Entry.FindAndExecute(Target, nullptr);
	}
}

// Argument points to a value laid out as the entry's ParamType: for object types that is the
// address of a UObject pointer, not the object itself.
void CallWithArgument(FVessaUIEventDelegateData& Entry, void* Argument)
{
	if (!Entry.ResolveTarget())
	{
		return;
	}
	UObject* Target = Entry.TargetObject;
	// The function is looked up once; object values are still checked against the parameter's
	// class on every call.
	if (Entry.IsCacheFunctionValid(Target))
	{
		Entry.ExecuteWithArgument(Target, Entry.CacheFunction, Argument);
		return;
	}
	Entry.FindAndExecute(Target, Argument);
}

// The argument an entry that wants the fired value gets: the value itself, or the other
// floating-point width; false when the entry takes another type.
template <typename ValueType>
bool CallWithFiredValue(FVessaUIEventDelegateData& Entry, EType Fired, const ValueType& Value)
{
	// Types must match exactly, apart from the two floating-point widths below. An Int32 entry on
	// an Int64 delegate is not converted, and the caller reports it.
	if (Entry.ParamType == Fired)
	{
		// Each target gets its own copy, so that a script writing its parameter cannot change
		// the value the next target receives.
		ValueType Copy = Value;
		CallWithArgument(Entry, &Copy);
		return true;
	}
	// The two floating-point widths are converted for each other, with a report.
	if constexpr (std::is_same_v<ValueType, double> || std::is_same_v<ValueType, float>)
	{
		// This branch is discarded for other value types; the cast below, for example from FString
		// to double, would not compile for them.
		constexpr bool bFiredDouble = std::is_same_v<ValueType, double>;
		if (Entry.ParamType == (bFiredDouble ? EType::Float : EType::Double))
		{
			VessaUIEventDelegate::Report(bFiredDouble
				? LOCTEXT("ParameterTypeNotEqual_DoubleToFloat",
					"VessaGUIEventDelegateData.Execute, Parameter type not equal, VessaGUI will automatic convert it from double to float.")
				: LOCTEXT("ParameterTypeNotEqual_FloatToDouble",
					"VessaGUIEventDelegateData.Execute, Parameter type not equal, VessaGUI will automatic convert it from float to double."));
			using OtherType = std::conditional_t<bFiredDouble, float, double>;
			// An entry of type Float on a Double delegate that fires 2.5 receives 2.5f, and the
			// report is written again on each such call.
			OtherType Converted = static_cast<OtherType>(Value);
			CallWithArgument(Entry, &Converted);
			return true;
		}
	}
	return false;
}
}

void FVessaUIEventDelegate::ReportParameterTypeMismatch(EVessaUIEventDelegateParameterType FiredType) const
{
	const UEnum* Types = StaticEnum<EVessaUIEventDelegateParameterType>();
	VessaUIEventDelegate::Report(FText::Format(LOCTEXT("ParameterTypeMismatch",
		"VessaUIEventDelegate parameter type must be the same as your declaration. support parameter type: {0}, execute parameter type: {1}"),
		FText::FromString(Types->GetDisplayNameStringByValue(static_cast<int64>(SupportParameterType))),
		FText::FromString(Types->GetDisplayNameStringByValue(static_cast<int64>(FiredType)))));
}

template <typename ValueType>
void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType Code, const ValueType& Value)
{
	// Every control fires on every interaction: an empty list costs nothing more.
	if (EventList.Num() == 0)
	{
		return;
	}
	// A mismatch ends the whole firing before any entry runs, including entries that would have
	// used only their stored value.
	if (SupportParameterType != Code)
	{
		ReportParameterTypeMismatch(Code);
		return;
	}
	// A target may fire this delegate again from inside its call: the depth then goes 0, 1, 2 and
	// back to 1 and 0. While it is above zero RemoveTargets clears entries in place.
	const int32 SavedDepth = FiringDepth;
	++FiringDepth;
	// Entries appended by a target are called from the next firing on; the list is indexed
	// afresh for every entry, so its reallocation is harmless.
	const int32 Count = EventList.Num();
	// The second bound covers a list that has become shorter than Count during a call.
	for (int32 Index = 0; Index < Count && Index < EventList.Num(); ++Index)
	{
		// A target that adds entries can move the list and leave this reference dangling, so Entry
		// must not be read again once its function has been called.
		FVessaUIEventDelegateData& Entry = EventList[Index];
		// An entry cleared by RemoveTargets during a firing keeps its ParamType and passes this
		// test; it is then dropped by ResolveTarget, having neither a target nor a helper widget.
		if (Entry.ParamType == EType::None)
		{
			VessaUIEventDelegate::Report(LOCTEXT("NotValid", "VessaGUIEventDelegateData.Execute, Not valid VessaGUIEventDelegate."));
			continue;
		}
		// The fired value is ignored here, so the ParamType of such an entry may differ from the
		// type of the delegate.
		if (!Entry.bUseNativeParameter)
		{
			CallStored(Entry);
			continue;
		}
		if (!CallWithFiredValue(Entry, SupportParameterType, Value))
		{
			VessaUIEventDelegate::Report(LOCTEXT("ParameterTypeNotEqual", "VessaGUIEventDelegateData.Execute, Parameter type not equal!"));
		}
	}
	FiringDepth = SavedDepth;
}

// Fires a delegate declared as Empty. Its entries may still pass a stored value of any type to
// their functions.
void FVessaUIEventDelegate::FireEvent()
{
	if (EventList.Num() == 0)
	{
		return;
	}
	if (SupportParameterType != EType::Empty)
	{
		ReportParameterTypeMismatch(EType::Empty);
		return;
	}
	const int32 SavedDepth = FiringDepth;
	++FiringDepth;
	const int32 Count = EventList.Num();
	for (int32 Index = 0; Index < Count && Index < EventList.Num(); ++Index)
	{
		FVessaUIEventDelegateData& Entry = EventList[Index];
		// There is no fired value to hand over, so an entry that asks for one is reported and
		// skipped, and the others still run.
		if (Entry.bUseNativeParameter)
		{
			VessaUIEventDelegate::Report(LOCTEXT("NativeParameterError",
				"VessaGUIEventDelegateData.Execute, If use NativeParameter, you must FireEvent with your own parameter!"));
			continue;
		}
		if (Entry.ParamType == EType::None)
		{
			VessaUIEventDelegate::Report(LOCTEXT("NotValid", "VessaGUIEventDelegateData.Execute, Not valid VessaGUIEventDelegate."));
			continue;
		}
		CallStored(Entry);
	}
	FiringDepth = SavedDepth;
}

void FVessaUIEventDelegate::FireEvent(bool Value) { FireValue(EType::Bool, Value); }
void FVessaUIEventDelegate::FireEvent(float Value) { FireValue(EType::Float, Value); }
void FVessaUIEventDelegate::FireEvent(double Value) { FireValue(EType::Double, Value); }
void FVessaUIEventDelegate::FireEvent(uint8 Value) { FireValue(EType::UInt8, Value); }
void FVessaUIEventDelegate::FireEvent(int32 Value) { FireValue(EType::Int32, Value); }
void FVessaUIEventDelegate::FireEvent(int64 Value) { FireValue(EType::Int64, Value); }
void FVessaUIEventDelegate::FireEvent(const FVector2D& Value) { FireValue(EType::Vector2, Value); }
void FVessaUIEventDelegate::FireEvent(const FVector& Value) { FireValue(EType::Vector3, Value); }
void FVessaUIEventDelegate::FireEvent(const FVector4& Value) { FireValue(EType::Vector4, Value); }
void FVessaUIEventDelegate::FireEvent(const FColor& Value) { FireValue(EType::Color, Value); }
void FVessaUIEventDelegate::FireEvent(const FLinearColor& Value) { FireValue(EType::LinearColor, Value); }
void FVessaUIEventDelegate::FireEvent(const FQuat& Value) { FireValue(EType::Quaternion, Value); }
void FVessaUIEventDelegate::FireEvent(const FString& Value) { FireValue(EType::String, Value); }
void FVessaUIEventDelegate::FireEvent(UObject* Value) { FireValue(EType::Asset, Value); }
// The cast makes the argument a UObject pointer, which is how ExecuteWithArgument reads object
// values before it checks their class.
void FVessaUIEventDelegate::FireEvent(UVessaWidget* Value) { FireValue(EType::VessaWidget, static_cast<UObject*>(Value)); }
void FVessaUIEventDelegate::FireEvent(UVessaPointerEventData* Value) { FireValue(EType::PointerEvent, static_cast<UObject*>(Value)); }
void FVessaUIEventDelegate::FireEvent(UClass* Value) { FireValue(EType::Class, static_cast<UObject*>(Value)); }
void FVessaUIEventDelegate::FireEvent(const FRotator& Value) { FireValue(EType::Rotator, Value); }
void FVessaUIEventDelegate::FireEvent(const FName& Value) { FireValue(EType::Name, Value); }
void FVessaUIEventDelegate::FireEvent(const FText& Value) { FireValue(EType::Text, Value); }

// The typed variants fire through these.
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const bool&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const float&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const double&);
// The types int8, int16, uint16, uint32 and uint64 have no FireEvent overload above. The template
// body is defined only in this source, so a new value type fired from elsewhere needs its own line
// in this list.
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const int8&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const uint8&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const int16&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const uint16&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const int32&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const uint32&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const int64&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const uint64&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const FVector2D&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const FVector&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const FVector4&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const FColor&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const FLinearColor&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const FQuat&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const FString&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, UObject* const&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, UVessaWidget* const&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, UVessaPointerEventData* const&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, UClass* const&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const FRotator&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const FName&);
template void FVessaUIEventDelegate::FireValue(EVessaUIEventDelegateParameterType, const FText&);

void FVessaUIEventDelegate::AddTarget(UObject* Target, FName FunctionName)
{
	AddTarget(Target, FunctionName, false);
}

// The function is neither looked up nor checked here. A wrong name or signature shows only as a
// report when the delegate fires and FindAndExecute runs.
void FVessaUIEventDelegate::AddTarget(UObject* Target, FName FunctionName, bool bWithoutParameter)
{
	if (!IsValid(Target) || Target->IsUnreachable() || FunctionName.IsNone())
	{
		return;
	}
	for (const FVessaUIEventDelegateData& Entry : EventList)
	{
		// Object and function name alone decide what is a duplicate. Adding the same pair again
		// with another bWithoutParameter leaves the first entry as it was.
		if (Entry.TargetObject == Target && Entry.FunctionName == FunctionName)
		{
			return;
		}
	}
	FVessaUIEventDelegateData Entry;
	Entry.TargetObject = Target;
	Entry.FunctionName = FunctionName;
	if (bWithoutParameter)
	{
		// Type Empty without a native parameter sends the entry through CallStored, so a delegate
		// that fires a value can call a function that takes none.
		Entry.ParamType = EType::Empty;
		Entry.bUseNativeParameter = false;
	}
	else
	{
		Entry.ParamType = SupportParameterType;
		// On an Empty delegate this has to be false, since the FireEvent without a value refuses
		// entries that want a native parameter.
		Entry.bUseNativeParameter = SupportParameterType != EType::Empty;
	}
	EventList.Add(std::move(Entry));
}

// Returns the number of entries matched. Entries with a helper widget are never removed here, and
// a name of None removes nothing.
int32 FVessaUIEventDelegate::RemoveTargets(UObject* Target, FName FunctionName)
{
	if (FunctionName.IsNone())
	{
		return 0;
	}
	auto Matches = [Target, FunctionName](const FVessaUIEventDelegateData& Entry)
	{
		// A null Target matches the name on any object, and an entry whose TargetObject is null
		// matches for any Target.
		return Entry.HelperWidget == nullptr && Entry.FunctionName == FunctionName
			&& (Target == nullptr || Entry.TargetObject == nullptr || Entry.TargetObject == Target);
	};
	int32 Removed = 0;
	if (FiringDepth > 0)
	{
		// The running loops index this list: clear in place, remove later.
		for (FVessaUIEventDelegateData& Entry : EventList)
		{
			if (Matches(Entry))
			{
				// Target and name are both cleared: the entry can then no longer match a later
				// removal, and the sweep below recognises it.
				Entry.TargetObject = nullptr;
				Entry.FunctionName = NAME_None;
				Entry.CacheFunction = nullptr;
				++Removed;
			}
		}
		return Removed;
	}
	Removed = EventList.RemoveAll(Matches);
	// Sweeps out entries that were cleared during an earlier firing. They are not counted in the
	// result, having been counted when they were cleared.
	EventList.RemoveAll([](const FVessaUIEventDelegateData& Entry)
	{
		return Entry.HelperWidget == nullptr && Entry.TargetObject == nullptr && Entry.FunctionName.IsNone();
	});
	return Removed;
}

#undef LOCTEXT_NAMESPACE
