/*
 * Finds the target object and function of one event entry and calls the function with a fired or a
 * stored value. ResolveTarget must succeed first; it restores a lost target from the helper
 * fields. FindAndExecute then looks the function up, checks its signature against ParamType and
 * caches it, so that later calls can go straight to one of the two execute methods. ProcessEvent
 * reads raw memory in the layout of the function's parameter, which is why types, sizes and object
 * classes are matched here before a call.
 */
#include "Event/VessaUIEventDelegateData.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Event/VessaPointerEventData.h"
#include "Serialization/MemoryReader.h"
#include "UObject/UnrealType.h"

#include <cstring>

#define LOCTEXT_NAMESPACE "VessaGUIEventDelegate"

namespace
{
// Rejects null and invalid objects, and also those the garbage collector has already marked
// unreachable.
bool IsAlive(const UObject* Object)
{
	return IsValid(Object) && !Object->IsUnreachable();
}

template <typename T>
bool IsStructOf(const UScriptStruct* Struct)
{
	// Compares for identity, so a struct derived from T is not taken for T.
	return Struct == UE::CoreUObject::Private::GetStructOf<T>();
}

// The one parameter block the function takes: its parameters, without a result. False for a
// function that cannot be a target (a result, a parameter no event value fits, or more than one).
bool SignatureTypeOf(const UFunction* Function, EVessaUIEventDelegateParameterType& OutType)
{
	int32 Count = 0;
	// A function without parameters leaves this at Empty and so suits an Empty entry. A function
	// with two bool parameters ends with Count 2 and is refused.
	EVessaUIEventDelegateParameterType Found = EVessaUIEventDelegateParameterType::Empty;
	for (const FProperty* Property : Function->GetPropertyLink())
	{
		// The property chain of a script function also holds its local variables, which are not
		// part of the signature.
		if (!Property->HasAnyPropertyFlags(CPF_Parm))
		{
			continue;
		}
		if (Property->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			return false;
		}
		EVessaUIEventDelegateParameterType Type;
		if (!VessaUIEventDelegate::GetParameterTypeOfProperty(Property, Type))
		{
			return false;
		}
		Found = Type;
		++Count;
	}
	if (Count > 1)
	{
		return false;
	}
	// Written only on success; after a false result the caller must not read it.
	OutType = Found;
	return true;
}

const FProperty* FirstParameter(const UFunction* Function)
{
	for (const FProperty* Property : Function->GetPropertyLink())
	{
		if (Property->HasAnyPropertyFlags(CPF_Parm) && !Property->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			return Property;
		}
	}
	return nullptr;
}

// An object handed to a function must be of the class its parameter names: a parameter
// classified as an asset, widget, pointer event or class may ask for a narrower class than
// the value has, and native code would then use the object as what it is not.
UObject* FitObjectArgument(const UFunction* Function, UObject* Value)
{
	// Null when the function has no parameter or one that is not an object reference; the value is
	// then passed on unchanged.
	const FObjectPropertyBase* Parameter = CastField<FObjectPropertyBase>(FirstParameter(Function));
	if (!Parameter || !Value)
	{
		return Value;
	}
	// A class parameter needs its own test: its PropertyClass says only that the value is a class,
	// while MetaClass holds the base that the class must derive from. A value that does not fit
	// becomes null, and the function is still called.
	if (const FClassProperty* ClassParameter = CastField<FClassProperty>(Parameter))
	{
		const UClass* AsClass = Cast<UClass>(Value);
		return AsClass && AsClass->IsChildOf(ClassParameter->MetaClass) ? Value : nullptr;
	}
	return Value->IsA(Parameter->PropertyClass) ? Value : nullptr;
}

// For these types the argument block holds one object pointer, which has to pass through
// FitObjectArgument.
bool IsObjectTypeUIEventDelegateData(EVessaUIEventDelegateParameterType Type)
{
	return Type == EVessaUIEventDelegateParameterType::Asset || Type == EVessaUIEventDelegateParameterType::VessaWidget
		|| Type == EVessaUIEventDelegateParameterType::PointerEvent || Type == EVessaUIEventDelegateParameterType::Class;
}

template <typename T>
T ReadArchived(const TArray<uint8>& Buffer)
{
	FMemoryReader Reader(Buffer);
	T Value;
	Reader << Value;
	return Value;
}
}

void VessaUIEventDelegate::Report(const FText& Message)
{
	UE_LOG(LogVessaGUI, Warning, TEXT("%s"), *Message.ToString());
}

// Decides whether the lookup can be skipped: the function and its owning class must be alive, the
// class must not have been replaced by a newer version, and the target must be an instance of it.
// FunctionName is not compared, so code that changes the name has to clear CacheFunction too.
bool FVessaUIEventDelegateData::IsCacheFunctionValid(const UObject* Target) const
{
	if (!IsAlive(CacheFunction) || !IsAlive(Target))
	{
		return false;
	}
	const UClass* Owner = CacheFunction->GetOuterUClass();
	return IsAlive(Owner) && !Owner->HasAnyClassFlags(CLASS_NewerVersionExists) && Target->GetClass()->IsChildOf(Owner);
}

void FVessaUIEventDelegateData::FindAndExecute(UObject* Target, void* Params)
{
	CacheFunction = Target->FindFunction(FunctionName);
	if (!CacheFunction)
	{
		VessaUIEventDelegate::Report(FText::Format(
			LOCTEXT("FunctionNotExist", "VessaGUIEventDelegateData.FindAndExecute, Target function: {0} not exist!"),
			FText::FromName(FunctionName)));
		return;
	}
	EVessaUIEventDelegateParameterType Signature;
	// The match is exact: an entry of type Float refuses a function that takes an int32. Calls
	// that go through the cached function do not repeat this check.
	if (!SignatureTypeOf(CacheFunction, Signature) || Signature != ParamType)
	{
		VessaUIEventDelegate::Report(FText::Format(
			LOCTEXT("FunctionNotSupport", "VessaGUIEventDelegateData.FindAndExecute, Target function: {0} not supported!"),
			FText::FromName(FunctionName)));
		// Left in place, the refused function would pass IsCacheFunctionValid at the next firing
		// and be called with a block of the wrong layout.
		CacheFunction = nullptr;
		return;
	}
	if (!Params)
	{
		ExecuteWithStoredParameter(Target, CacheFunction);
		return;
	}
	ExecuteWithArgument(Target, CacheFunction, Params);
}

void FVessaUIEventDelegateData::ExecuteWithArgument(UObject* Target, UFunction* Function, void* Params)
{
	if (IsObjectTypeUIEventDelegateData(ParamType))
	{
		// The fitted pointer goes into a local, so the caller's value stays as it was even when
		// the function is given null.
		UObject* Fitted = FitObjectArgument(Function, *static_cast<UObject**>(Params));
		Target->ProcessEvent(Function, &Fitted);
		return;
	}
	Target->ProcessEvent(Function, Params);
}

// Rebuilds the parameter from its stored form: a byte buffer, an archived string or text, an
// object reference, or struct text. The value lives in locals, because the called function may
// move or change this entry.
void FVessaUIEventDelegateData::ExecuteWithStoredParameter(UObject* Target, UFunction* Function)
{
	using EType = EVessaUIEventDelegateParameterType;
	switch (ParamType)
	{
	case EType::Vector2:
	case EType::Vector3:
	case EType::Vector4:
	case EType::Quaternion:
	case EType::Rotator:
	{
		TArray<uint8> Copy = ParamBuffer;
		VessaUIEventDelegate::UpgradeParameterBuffer(ParamType, Copy);
		// 32 bytes hold the largest of these types, Vector4 and Quaternion. The alignment is
		// stated because the data of a byte array does not promise the 16 bytes that such types
		// can require.
		alignas(16) uint8 Value[32] = {};
		if (Copy.Num() == VessaUIEventDelegate::GetParameterTypeSize(ParamType))
		{
			std::memcpy(Value, Copy.GetData(), Copy.Num());
		}
		Target->ProcessEvent(Function, Value);
		return;
	}
	case EType::String:
	{
		FString Value = ReadArchived<FString>(ParamBuffer);
		Target->ProcessEvent(Function, &Value);
		return;
	}
	case EType::Name:
	{
		// The buffer holds an archived string rather than an FName.
		FName Value(*ReadArchived<FString>(ParamBuffer));
		Target->ProcessEvent(Function, &Value);
		return;
	}
	case EType::Text:
	{
		FText Value = ReadArchived<FText>(ParamBuffer);
		Target->ProcessEvent(Function, &Value);
		return;
	}
	case EType::Asset:
	case EType::VessaWidget:
	case EType::Class:
	{
		UObject* Value = FitObjectArgument(Function, ReferenceObject);
		Target->ProcessEvent(Function, &Value);
		return;
	}
	case EType::PointerEvent:
	{
		// A pointer event has no stored form: such an entry is called with no event.
		UVessaPointerEventData* Value = nullptr;
		Target->ProcessEvent(Function, &Value);
		return;
	}
	case EType::Struct:
	{
		// The layout comes from the function's own parameter and not from the entry, so the block
		// is what the function will read.
		const FStructProperty* Parameter = CastField<FStructProperty>(FirstParameter(Function));
		const UScriptStruct* Struct = Parameter ? Parameter->Struct : nullptr;
		if (!IsAlive(Struct))
		{
			// Without a live struct type no block can be built, and the function is not called.
			return;
		}
		const int32 Alignment = FMath::Max(Struct->GetMinAlignment(), 1);
		const int32 Size = FMath::Max(Struct->GetPropertiesSize(), 1);
		void* Block = ::operator new(static_cast<size_t>(Size), std::align_val_t(static_cast<size_t>(Alignment)));
		Struct->InitializeStruct(Block);
		// Text saved for another struct type is ignored, and the function receives the struct's
		// default values.
		if (!StructValue.IsEmpty() && StructValueType == Struct)
		{
			// A value that does not parse leaves the defaults.
			Parameter->ImportText_Direct(*StructValue, Block, nullptr, PPF_None);
		}
		Target->ProcessEvent(Function, Block);
		// Must come before the memory is released, so that members such as strings can free what
		// they own.
		Struct->DestroyStruct(Block);
		::operator delete(Block, std::align_val_t(static_cast<size_t>(Alignment)));
		return;
	}
	default:
		break;
	}
	const int32 Size = VessaUIEventDelegate::GetParameterTypeSize(ParamType);
	// A buffer of the wrong length is brought to size first, or the function would read past its
	// end. Types of size 0, such as Empty, skip this step.
	if (Size > 0 && ParamBuffer.Num() != Size)
	{
		TArray<uint8> Copy = ParamBuffer;
		VessaUIEventDelegate::UpgradeParameterBuffer(ParamType, Copy);
		Target->ProcessEvent(Function, Copy.GetData());
		return;
	}
	// A copy: the call may add targets and so move this entry's buffer.
	TArray<uint8> Copy = ParamBuffer;
	Target->ProcessEvent(Function, Copy.GetData());
}

// A target that is still alive is kept and the helper fields are not consulted. Otherwise
// TargetObject is overwritten with the search result, which is null on failure.
bool FVessaUIEventDelegateData::ResolveTarget()
{
	if (IsAlive(TargetObject))
	{
		return true;
	}
	int32 FoundIndex = -1;
	TargetObject = VessaUIEventDelegate::FindBindingTarget(HelperWidget, HelperClass, HelperComponentIndex, HelperComponentName, &FoundIndex, nullptr);
	if (!IsAlive(TargetObject))
	{
		return false;
	}
	// A behaviour found by name or as the only candidate has its position written back, so the
	// next search goes by index. Widget, visual and layout targets report -1.
	if (FoundIndex != HelperComponentIndex)
	{
		HelperComponentIndex = FoundIndex;
	}
	return true;
}

// Locates the object that a binding describes: the widget itself, its visual, one of its layout
// objects or one of its behaviours, chosen by Class. Both out parameters may be null; the error is
// reset on entry and set when null is returned.
UObject* VessaUIEventDelegate::FindBindingTarget(UVessaWidget* Widget, UClass* Class, int32 ComponentIndex, FName ComponentName,
	int32* OutComponentIndex, FString* OutError)
{
	FString Unused;
	FString& Error = OutError ? *OutError : Unused;
	int32 UnusedIndex = -1;
	int32& FoundIndex = OutComponentIndex ? *OutComponentIndex : UnusedIndex;
	FoundIndex = -1;
	Error.Reset();
	if (!IsAlive(Widget))
	{
		Error = TEXT("target widget is missing");
		return nullptr;
	}
	if (!IsAlive(Class))
	{
		Error = TEXT("target class is missing");
		return nullptr;
	}
	const FString W = Widget->GetDisplayName();
	const FString C = Class->GetName();
	if (Class == UVessaWidget::StaticClass())
	{
		return Widget;
	}
	auto SubObject = [&](UObject* Held, const TCHAR* What) -> UObject*
	{
		if (IsAlive(Held) && Held->IsA(Class))
		{
			return Held;
		}
		Error = FString::Printf(TEXT("widget '%s' no longer has %s '%s'"), *W, What, *C);
		return nullptr;
	};
	if (Class->IsChildOf(UVessaVisual::StaticClass()))
	{
		return SubObject(Widget->GetVisual(), TEXT("visual"));
	}
	if (Class->IsChildOf(UVessaLayoutContainer::StaticClass()))
	{
		return SubObject(Widget->GetLayoutContainer(), TEXT("layout container"));
	}
	if (Class->IsChildOf(UVessaLayoutSelf::StaticClass()))
	{
		return SubObject(Widget->GetLayoutSelf(), TEXT("layout self"));
	}
	if (Class->IsChildOf(UVessaUIBehaviour::StaticClass()))
	{
		const TArray<UVessaUIBehaviour*> Components = Widget->GetAllComponents();
		// A position inside the list is final: if the behaviour there has another class the search
		// fails, without trying the name or the other behaviours.
		if (ComponentIndex >= 0 && ComponentIndex < Components.Num())
		{
			UVessaUIBehaviour* Component = Components[ComponentIndex];
			if (IsAlive(Component) && Component->IsA(Class))
			{
				FoundIndex = ComponentIndex;
				return Component;
			}
			Error = FString::Printf(TEXT("behaviour %d on widget '%s' is no longer a '%s'"), ComponentIndex, *W, *C);
			return nullptr;
		}
		// Here -1 means that no position is known. A given name must then match exactly; without a
		// name the class has to occur just once on the widget.
		if (ComponentIndex == -1)
		{
			TArray<UVessaUIBehaviour*> Candidates;
			for (UVessaUIBehaviour* Component : Components)
			{
				if (IsAlive(Component) && Component->IsA(Class))
				{
					Candidates.Add(Component);
				}
			}
			if (!ComponentName.IsNone())
			{
				for (UVessaUIBehaviour* Candidate : Candidates)
				{
					if (Candidate->GetFName() == ComponentName)
					{
						// The position is that in the full list, not among the candidates. With A,
						// B and C on the widget and only B and C of the class, a match on C gives
						// 2.
						FoundIndex = Components.Find(Candidate);
						return Candidate;
					}
				}
				Error = FString::Printf(TEXT("component '%s' of class '%s' is missing on widget '%s'"), *ComponentName.ToString(), *C, *W);
				return nullptr;
			}
			if (Candidates.Num() == 1)
			{
				FoundIndex = Components.Find(Candidates[0]);
				return Candidates[0];
			}
			Error = Candidates.IsEmpty() ? FString::Printf(TEXT("component class '%s' is missing on widget '%s'"), *C, *W)
										 : FString::Printf(TEXT("component class '%s' is ambiguous on widget '%s'"), *C, *W);
			return nullptr;
		}
		// Reached for other positions outside the list, such as 5 on a widget with three
		// behaviours.
		Error = FString::Printf(TEXT("widget '%s' no longer has a behaviour at position %d"), *W, ComponentIndex);
		return nullptr;
	}
	Error = FString::Printf(TEXT("target class '%s' is not supported"), *C);
	return nullptr;
}

// Maps a reflected property to the parameter type whose memory layout it shares. SignatureTypeOf
// relies on it, so a property refused here makes its function unusable as a target.
bool VessaUIEventDelegate::GetParameterTypeOfProperty(const FProperty* Property, EVessaUIEventDelegateParameterType& OutType)
{
	using EType = EVessaUIEventDelegateParameterType;
	if (!Property)
	{
		return false;
	}
	if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
	{
		// An enum is passed as its underlying integer, so one based on uint8 counts as UInt8.
		return GetParameterTypeOfProperty(Enum->GetUnderlyingProperty(), OutType);
	}
	if (CastField<FByteProperty>(Property)) { OutType = EType::UInt8; return true; }
	if (CastField<FIntProperty>(Property)) { OutType = EType::Int32; return true; }
	if (CastField<FBoolProperty>(Property)) { OutType = EType::Bool; return true; }
	if (CastField<FFloatProperty>(Property)) { OutType = EType::Float; return true; }
	if (CastField<FDoubleProperty>(Property)) { OutType = EType::Double; return true; }
	if (CastField<FInt8Property>(Property)) { OutType = EType::Int8; return true; }
	if (CastField<FInt16Property>(Property)) { OutType = EType::Int16; return true; }
	if (CastField<FUInt16Property>(Property)) { OutType = EType::UInt16; return true; }
	if (CastField<FUInt32Property>(Property)) { OutType = EType::UInt32; return true; }
	if (CastField<FInt64Property>(Property)) { OutType = EType::Int64; return true; }
	if (CastField<FUInt64Property>(Property)) { OutType = EType::UInt64; return true; }
	// Must come before the object test: a class property is also an object property and would
	// otherwise be classified as an Asset.
	if (CastField<FClassProperty>(Property)) { OutType = EType::Class; return true; }
	if (const FObjectProperty* Object = CastField<FObjectProperty>(Property))
	{
		const UClass* Class = Object->PropertyClass;
		// Behaviour references have no parameter type of their own and are refused instead of
		// passing as an Asset.
		if (Class && Class->IsChildOf(UVessaUIBehaviour::StaticClass()))
		{
			return false;
		}
		OutType = Class && Class->IsChildOf(UVessaWidget::StaticClass()) ? EType::VessaWidget
			: Class && Class->IsChildOf(UVessaPointerEventData::StaticClass()) ? EType::PointerEvent
			: EType::Asset;
		return true;
	}
	if (CastField<FNameProperty>(Property)) { OutType = EType::Name; return true; }
	if (CastField<FStrProperty>(Property)) { OutType = EType::String; return true; }
	if (CastField<FTextProperty>(Property)) { OutType = EType::Text; return true; }
	if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
	{
		const UScriptStruct* S = Struct->Struct;
		OutType = IsStructOf<FVector2D>(S) ? EType::Vector2
			: IsStructOf<FVector>(S) ? EType::Vector3
			: IsStructOf<FVector4>(S) ? EType::Vector4
			: IsStructOf<FColor>(S) ? EType::Color
			: IsStructOf<FLinearColor>(S) ? EType::LinearColor
			: IsStructOf<FQuat>(S) ? EType::Quaternion
			: IsStructOf<FRotator>(S) ? EType::Rotator
			: EType::Struct;
		return true;
	}
	// Containers such as arrays and maps end here.
	return false;
}

// Applies the same test as FindAndExecute, so a function accepted here for an entry's ParamType is
// not refused there. A null function gives false.
bool VessaUIEventDelegate::IsFunctionCompatibleWithParameterType(const UFunction* Function, EVessaUIEventDelegateParameterType Type)
{
	EVessaUIEventDelegateParameterType Signature;
	return Function && SignatureTypeOf(Function, Signature) && Signature == Type;
}

// Byte size of the raw value in ParamBuffer. Vectors, rotators and quaternions count 8 bytes per
// component, LinearColor 4. Zero means no fixed size, as for strings, text, objects and structs.
int32 VessaUIEventDelegate::GetParameterTypeSize(EVessaUIEventDelegateParameterType Type)
{
	using EType = EVessaUIEventDelegateParameterType;
	switch (Type)
	{
	case EType::Bool:
	case EType::Int8:
	case EType::UInt8:
		return 1;
	case EType::Int16:
	case EType::UInt16:
		return 2;
	case EType::Float:
	case EType::Int32:
	case EType::UInt32:
	case EType::Color:
		return 4;
	case EType::Double:
	case EType::Int64:
	case EType::UInt64:
		return 8;
	case EType::Vector2:
	case EType::LinearColor:
		return 16;
	case EType::Vector3:
	case EType::Rotator:
		return 24;
	case EType::Vector4:
	case EType::Quaternion:
		return 32;
	default:
		return 0;
	}
}

// Brings a stored buffer to the size its type needs now and returns whether it was changed. Types
// without a fixed size are left alone.
bool VessaUIEventDelegate::UpgradeParameterBuffer(EVessaUIEventDelegateParameterType Type, TArray<uint8>& Buffer)
{
	using EType = EVessaUIEventDelegateParameterType;
	const int32 Size = GetParameterTypeSize(Type);
	if (Size == 0 || Buffer.Num() == Size)
	{
		return false;
	}
	// LinearColor is left out because its components are still floats, so a half-sized buffer of
	// that type must not be widened.
	const bool bVectorForm = Type == EType::Vector2 || Type == EType::Vector3 || Type == EType::Rotator || Type == EType::Vector4
		|| Type == EType::Quaternion;
	// Twelve bytes for a Vector3 are half of 24 and are read as three floats, each widened to a
	// double.
	if (bVectorForm && Buffer.Num() * 2 == Size)
	{
		// Older versions stored these as single-precision floats.
		const int32 Count = Buffer.Num() / 4;
		TArray<uint8> Wide;
		Wide.SetNumZeroed(Size);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			float Narrow;
			// Copied bytewise, since a byte buffer does not guarantee the alignment of a float.
			std::memcpy(&Narrow, Buffer.GetData() + Index * 4, 4);
			const double Widened = Narrow;
			std::memcpy(Wide.GetData() + Index * 8, &Widened, 8);
		}
		Buffer = std::move(Wide);
		return true;
	}
	const int32 OldNum = Buffer.Num();
	// Any other length is cut or padded with zeros. An Int32 stored as the single byte 5 becomes
	// 5, 0, 0, 0, which is still 5 on a little-endian machine; eight stored bytes keep only the
	// first four.
	Buffer.SetNum(Size);
	if (Size > OldNum)
	{
		std::memset(Buffer.GetData() + OldNum, 0, static_cast<size_t>(Size - OldNum));
	}
	return true;
}

#undef LOCTEXT_NAMESPACE
