/*
 * Values at raw addresses are turned into text, archive data and collector references by the
 * property that describes them. Text import usually runs from ImportText_Direct, which parses the
 * buffer into a value tree, to the type's ImportValue, which fills a scratch copy that is written
 * back on success. Structs and containers call the same methods on their inner properties, and add
 * PPF_Delimited on export so that nested text is quoted. SerializeItem handles saving and loading
 * in one routine, so both directions must keep the same order. AddReferencedObjects leads the
 * collector to the object pointers inside a value.
 */
#include "ObjectSystem.h"
#include "UObject/UnrealType.h"
#include "UObject/GCObject.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "UObject/ScriptDelegates.h"
#include "Serialization/Archive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "Misc/StructText.h"

#include <cmath>
#include <limits>

using namespace UE::CoreUObject::Private;

namespace
{
// A value of a property's type in scratch memory, for reads through getters and writes
// through setters.
struct FScratchValue
{
	// operator new gives raw memory, so InitializeValue has to build the value before anything
	// reads or assigns it. A size of 0 is raised to 1, and an alignment below 8 to 8.
	explicit FScratchValue(const FProperty* InProperty) : Property(InProperty)
	{
		Memory = ::operator new(static_cast<SIZE_T>(std::max(Property->ElementSize, 1)), std::align_val_t(std::max(Property->GetMinAlignment(), 8)));
		Property->InitializeValue(Memory);
	}
	~FScratchValue()
	{
		// The value must be destroyed while its memory still exists, and the delete has to pass
		// the same alignment as the new.
		Property->DestroyValue(Memory);
		::operator delete(Memory, std::align_val_t(std::max(Property->GetMinAlignment(), 8)));
	}
	// A copy would share Memory, and both destructors would then destroy and free it.
	FScratchValue(const FScratchValue&) = delete;
	FScratchValue& operator=(const FScratchValue&) = delete;
	const FProperty* Property;
	void* Memory;
};

// Adds quotes and escapes what would end or break the quoted text, so a"b is written as "a\"b".
// Commas and brackets need no escape, since they stand inside the quotes.
FString QuoteString(const FString& S)
{
	FString Out(TEXT("\""));
	for (TCHAR C : S)
	{
		switch (C)
		{
		case TEXT('"'): Out += TEXT("\\\""); break;
		case TEXT('\\'): Out += TEXT("\\\\"); break;
		case TEXT('\n'): Out += TEXT("\\n"); break;
		case TEXT('\r'): Out += TEXT("\\r"); break;
		case TEXT('\t'): Out += TEXT("\\t"); break;
		default: Out.AppendChar(C); break;
		}
	}
	Out += TEXT("\"");
	return Out;
}

// A group of one bare value stands for that value: "(5)" as an element reads as 5.
const FStructTextValue& Unwrap(const FStructTextValue& V)
{
	// (X=5) has a field name and ((5)) holds another group, so both come back unchanged. The
	// result refers to V or a part of it and must not outlive it.
	if (V.IsGroup() && V.Num() == 1 && V.GetFields()[0].Name.IsEmpty() && !V[0].IsGroup()) return V[0];
	return V;
}

void WarnImport(const FProperty* Property, const FString& Why)
{
	UE_LOG(LogUObject, Warning, TEXT("Cannot import %s: %s"), *Property->GetName(), *Why);
}

// Reads the whole text as one integer and gives it in two forms with the same bits, so the caller
// can check the range in the type that fits. The text 18446744073709551615 sets OutUnsigned to
// that value and Out to -1, with bOutNegative false to tell it from a real -1.
bool ParseInteger(const FString& Text, int64& Out, bool& bOutNegative, uint64& OutUnsigned)
{
	const TCHAR* Start = *Text;
	while (*Start == TEXT(' ')) ++Start;
	if (*Start == 0) return false;
	const TCHAR* End = nullptr;
	bOutNegative = *Start == TEXT('-');
	int32 Base = 10;
	// The sign is stepped over before looking for 0x, so -0x10 is also read in base 16 and gives
	// -16.
	const TCHAR* Digits = Start + ((*Start == TEXT('-') || *Start == TEXT('+')) ? 1 : 0);
	if (Digits[0] == TEXT('0') && (Digits[1] == TEXT('x') || Digits[1] == TEXT('X'))) Base = 16;
	if (bOutNegative)
	{
		Out = FCString::Strtoi64(Start, &End, Base);
		OutUnsigned = static_cast<uint64>(Out);
	}
	else
	{
		OutUnsigned = FCString::Strtoui64(Start, &End, Base);
		Out = static_cast<int64>(OutUnsigned);
	}
	// End is still at Start when no digits were read. After the number only spaces may follow, so
	// "12 " passes and "12abc" fails.
	if (End == Start) return false;
	while (*End == TEXT(' ')) ++End;
	return *End == 0;
}

bool ParseFloat(const FString& Text, double& Out)
{
	FString T = Text.TrimStartAndEnd();
	// strtod stops at a C++ float suffix, and the test for leftover text would then refuse it, so
	// 1.5f is cut to 1.5 first.
	if (T.EndsWith(TEXT("f")) || T.EndsWith(TEXT("F"))) T.LeftChopInline(1);
	if (T.IsEmpty()) return false;
	const std::string Utf8 = T.ToUTF8();
	char* End = nullptr;
	Out = std::strtod(Utf8.c_str(), &End);
	// The number must use up the whole text, and at least one character must have been read.
	return End && *End == 0 && End != Utf8.c_str();
}
}

// FField / FProperty -----------------------------------------------------------------------------

UClass* FField::GetOwnerClass() const
{
	// An owner that is not a class gives null, so callers have to test the result.
	return Owner && Owner->IsA(UClass::StaticClass()) ? static_cast<UClass*>(Owner) : nullptr;
}

// Ops keeps the address of InOps, so that table must outlive the property.
FProperty::FProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps)
	: FField(InName), ElementSize(InOps.Size), PropertyFlags(InFlags), Ops(&InOps), Offset_Internal(InOffset)
{
}

// CPF_SkipSerialization applies to every archive. The other two flags depend on the archive: a
// transient value is left out of persistent archives, and a duplicate-transient one only while
// duplicating.
bool FProperty::ShouldSerializeValue(FArchive& Ar) const
{
	if (HasAnyPropertyFlags(CPF_SkipSerialization)) return false;
	if (Ar.IsPersistent() && HasAnyPropertyFlags(CPF_Transient)) return false;
	if (Ar.HasAnyPortFlags(PPF_Duplicate) && HasAnyPropertyFlags(CPF_DuplicateTransient)) return false;
	return true;
}

void FProperty::GetValue_InContainer(const void* Container, void* OutValue) const
{
	if (Getter) Getter(Container, OutValue);
	else CopySingleValue(OutValue, ContainerPtrToValuePtr(Container));
}

void FProperty::SetValue_InContainer(void* Container, const void* InValue) const
{
	if (Setter) Setter(Container, InValue);
	else CopySingleValue(ContainerPtrToValuePtr(Container), InValue);
}

void FProperty::InitializeValue(void* Dest) const
{
	// The elements of a static array lie ElementSize bytes apart: with ArrayDim 3 and ElementSize
	// 4 the constructor runs at offsets 0, 4 and 8.
	for (int32 I = 0; I < ArrayDim; ++I) Ops->Construct(static_cast<uint8*>(Dest) + I * ElementSize);
}

void FProperty::DestroyValue(void* Dest) const
{
	for (int32 I = 0; I < ArrayDim; ++I) Ops->Destruct(static_cast<uint8*>(Dest) + I * ElementSize);
}

void FProperty::CopyCompleteValue(void* Dest, const void* Src) const
{
	if (Dest == Src) return;
	for (int32 I = 0; I < ArrayDim; ++I) Ops->Copy(static_cast<uint8*>(Dest) + I * ElementSize, static_cast<const uint8*>(Src) + I * ElementSize);
}

bool FProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	(void)PortFlags;
	// A null B stands for the type's default value, which is built here just for the comparison.
	if (B == nullptr)
	{
		FScratchValue Default(this);
		return Identical(A, Default.Memory, PortFlags);
	}
	// A type without an Identical op compares as different, even against itself.
	return Ops->Identical ? Ops->Identical(A, B) : false;
}

void FProperty::ExportText_InContainer(int32 Index, FString& ValueStr, const void* Container, const void* DefaultContainer,
	UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	const void* Default = DefaultContainer ? ContainerPtrToValuePtr(DefaultContainer, Index) : nullptr;
	if (Getter)
	{
		// The getter needs a constructed value to write to, and the text then shows what the
		// getter returns instead of the raw memory.
		FScratchValue Value(this);
		Getter(Container, Value.Memory);
		ExportTextItem_Direct(ValueStr, Value.Memory, Default, Parent, PortFlags, ExportRootScope);
		return;
	}
	ExportTextItem_Direct(ValueStr, ContainerPtrToValuePtr(Container, Index), Default, Parent, PortFlags, ExportRootScope);
}

const TCHAR* FProperty::ImportText_InContainer(const TCHAR* Buffer, void* Container, UObject* OwnerObject, int32 PortFlags,
	FOutputDevice* ErrorText) const
{
	if (Setter)
	{
		FScratchValue Value(this);
		// Start from the current value, so a partial struct text changes only what it names.
		GetValue_InContainer(Container, Value.Memory);
		const TCHAR* End = ImportText_Direct(Buffer, Value.Memory, OwnerObject, PortFlags, ErrorText);
		// The setter runs only after the whole text was read, so failed text does not reach the
		// container.
		if (End) Setter(Container, Value.Memory);
		return End;
	}
	return ImportText_Direct(Buffer, ContainerPtrToValuePtr(Container), OwnerObject, PortFlags, ErrorText);
}

// Returns Buffer advanced by the length the parser used, or null on a null buffer, a syntax error
// or a value the type refuses.
const TCHAR* FProperty::ImportText_Direct(const TCHAR* Buffer, void* PropertyValue, UObject* OwnerObject, int32 PortFlags,
	FOutputDevice* ErrorText) const
{
	(void)ErrorText;
	if (Buffer == nullptr) return nullptr;
	const FString Text(Buffer);
	int32 Position = 0;
	FStructTextValue Parsed;
	FString Error;
	if (!FStructText::ParseValue(Text, Position, Parsed, &Error))
	{
		WarnImport(this, Error);
		return nullptr;
	}
	// Import into a copy first: a struct or container that fails halfway leaves the value as it was.
	FScratchValue Scratch(this);
	CopySingleValue(Scratch.Memory, PropertyValue);
	if (!ImportValue(Parsed, Scratch.Memory, OwnerObject, PortFlags))
	{
		// Position marks the end of the parsed value, so the warning quotes that value and not the
		// rest of the buffer.
		WarnImport(this, FString::Printf(TEXT("'%s' is not a %s value"), *Text.Left(Position), *GetID().ToString()));
		return nullptr;
	}
	CopySingleValue(PropertyValue, Scratch.Memory);
	return Buffer + Position;
}

// Numbers ----------------------------------------------------------------------------------------

bool FNumericProperty::CanHoldValue(int64 Value) const
{
	if (IsFloatingPoint()) return true;
	switch (ElementSize)
	{
	// The element size alone cannot tell signed from unsigned, so the cast decides which range
	// applies: 200 fits an unsigned byte, but is above the int8 limit of 127.
	case 1: return dynamic_cast<const FInt8Property*>(this) ? Value >= INT8_MIN && Value <= INT8_MAX : Value >= 0 && Value <= UINT8_MAX;
	case 2: return dynamic_cast<const FInt16Property*>(this) ? Value >= INT16_MIN && Value <= INT16_MAX : Value >= 0 && Value <= UINT16_MAX;
	case 4: return dynamic_cast<const FIntProperty*>(this) ? Value >= INT32_MIN && Value <= INT32_MAX : Value >= 0 && Value <= static_cast<int64>(UINT32_MAX);
	default: return true;
	}
}

template <typename T>
FString TNumericProperty<T>::GetNumericPropertyValueToString(const void* Data) const
{
	const T Value = GetPropertyValue(Data);
	// The casts to 64 bits match the format's argument type, and they make an int8 or uint8 print
	// as a number and not as a character.
	if constexpr (std::is_floating_point_v<T>) return FString::SanitizeFloat(Value);
	else if constexpr (std::is_signed_v<T>) return FString::Printf(TEXT("%lld"), static_cast<long long>(Value));
	else return FString::Printf(TEXT("%llu"), static_cast<unsigned long long>(Value));
}

template <typename T>
void TNumericProperty<T>::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32, UObject*) const
{
	ValueStr += GetNumericPropertyValueToString(PropertyValue);
}

template <typename T>
bool TNumericProperty<T>::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject*, int32) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Text.IsGroup()) return false;
	if constexpr (std::is_floating_point_v<T>)
	{
		double V = 0;
		if (!ParseFloat(Text.GetText(), V)) return false;
		SetPropertyValue(PropertyValue, static_cast<T>(V));
		return true;
	}
	else
	{
		int64 Signed = 0;
		uint64 Unsigned = 0;
		bool bNegative = false;
		if (!ParseInteger(Text.GetText(), Signed, bNegative, Unsigned)) return false;
		if constexpr (std::is_signed_v<T>)
		{
			// The range is checked in 64 bits before narrowing. For int8, "200" is above 127 and
			// "-129" is below -128, so both fail where a bare cast would wrap.
			if (bNegative ? Signed < static_cast<int64>(std::numeric_limits<T>::min()) : Unsigned > static_cast<uint64>(std::numeric_limits<T>::max())) return false;
			SetPropertyValue(PropertyValue, static_cast<T>(Signed));
		}
		else
		{
			// Any leading minus is refused, even in "-0". For uint8, "256" is above 255 and fails
			// as well.
			if (bNegative || Unsigned > static_cast<uint64>(std::numeric_limits<T>::max())) return false;
			SetPropertyValue(PropertyValue, static_cast<T>(Unsigned));
		}
		return true;
	}
}

template <typename T>
void TNumericProperty<T>::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	Ar << *static_cast<T*>(Value);
}

// The template bodies live in this source file, so other files can link only to the types
// instantiated here. A new numeric type needs its own line.
template class TNumericProperty<int8>;
template class TNumericProperty<int16>;
template class TNumericProperty<int32>;
template class TNumericProperty<int64>;
template class TNumericProperty<uint8>;
template class TNumericProperty<uint16>;
template class TNumericProperty<uint32>;
template class TNumericProperty<uint64>;
template class TNumericProperty<float>;
template class TNumericProperty<double>;

void FByteProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* Scope) const
{
	if (Enum)
	{
		// A value without a matching enumerator gives an empty name and is written as a number,
		// which ImportValue also accepts.
		const FString Name = Enum->GetNameStringByValue(GetPropertyValue(PropertyValue));
		if (!Name.IsEmpty()) { ValueStr += Name; return; }
	}
	TNumericProperty::ExportTextItem_Direct(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags, Scope);
}

bool FByteProperty::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject* Owner, int32 PortFlags) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Enum && !Text.IsGroup())
	{
		// Names are tried first. INDEX_NONE means that no name matched, and the text is then read
		// as a plain number.
		const int64 Value = Enum->GetValueByNameString(Text.GetText().TrimStartAndEnd());
		if (Value != INDEX_NONE) { SetPropertyValue(PropertyValue, static_cast<uint8>(Value)); return true; }
	}
	return TNumericProperty::ImportValue(Text, PropertyValue, Owner, PortFlags);
}

// Bool -------------------------------------------------------------------------------------------

void FBoolProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32, UObject*) const
{
	ValueStr += GetPropertyValue(PropertyValue) ? TEXT("True") : TEXT("False");
}

bool FBoolProperty::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject*, int32) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Text.IsGroup()) return false;
	const FString T = Text.GetText().TrimStartAndEnd();
	static const TCHAR* Trues[] = {TEXT("True"), TEXT("Yes"), TEXT("On"), TEXT("1")};
	static const TCHAR* Falses[] = {TEXT("False"), TEXT("No"), TEXT("Off"), TEXT("0")};
	// Case is ignored, but a word in neither list fails instead of counting as false, so "2" is
	// refused.
	for (const TCHAR* W : Trues) if (T.Equals(W, ESearchCase::IgnoreCase)) { SetPropertyValue(PropertyValue, true); return true; }
	for (const TCHAR* W : Falses) if (T.Equals(W, ESearchCase::IgnoreCase)) { SetPropertyValue(PropertyValue, false); return true; }
	return false;
}

void FBoolProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	// The archive holds one byte of 0 or 1 taken through the accessor, whatever form the bool has
	// in memory.
	uint8 B = GetPropertyValue(Value) ? 1 : 0;
	Ar << B;
	if (Ar.IsLoading())
	{
		// A byte above 1 marks the archive as failed and leaves the value as it was.
		if (B > 1) Ar.SetError();
		else SetPropertyValue(Value, B != 0);
	}
}

// Enum -------------------------------------------------------------------------------------------

FEnumProperty::FEnumProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UEnum* InEnum, FNumericProperty* InUnderlying)
	: FProperty(InName, InFlags, InOffset, InOps), Enum(InEnum), UnderlyingProp(InUnderlying)
{
}

// The underlying property belongs to this one, so it must come from new and must not be shared.
FEnumProperty::~FEnumProperty() { delete UnderlyingProp; }

FString FEnumProperty::GetCPPType() const { return Enum ? Enum->GetName() : FString(TEXT("uint8")); }

void FEnumProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32, UObject*) const
{
	const int64 Value = UnderlyingProp->GetSignedIntPropertyValue(PropertyValue);
	const FString Name = Enum ? Enum->GetNameStringByValue(Value) : FString();
	// The underlying property knows the size and sign of the stored number, so it also writes
	// values that have no name.
	ValueStr += Name.IsEmpty() ? UnderlyingProp->GetNumericPropertyValueToString(PropertyValue) : Name;
}

bool FEnumProperty::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject*, int32) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Text.IsGroup() || !Enum) return false;
	const FString T = Text.GetText().TrimStartAndEnd();
	int64 Value = Enum->GetValueByNameString(T);
	if (Value == INDEX_NONE || Enum->GetIndexByNameString(T) == INDEX_NONE)
	{
		int64 Signed = 0;
		uint64 Unsigned = 0;
		bool bNegative = false;
		// A number is accepted only if the enum has a matching value, so text with an unknown
		// number fails.
		if (!ParseInteger(T, Signed, bNegative, Unsigned) || !Enum->IsValidEnumValue(Signed)) return false;
		Value = Signed;
	}
	UnderlyingProp->SetIntPropertyValue(PropertyValue, Value);
	return true;
}

void FEnumProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	// The archive holds the number and not the name, so changing an enumerator's value changes
	// what saved data means.
	UnderlyingProp->SerializeItem(Ar, Value, Defaults);
}

// Names, strings, texts --------------------------------------------------------------------------

bool FNameProperty::Identical(const void* A, const void* B, uint32) const
{
	return B ? *static_cast<const FName*>(A) == *static_cast<const FName*>(B) : static_cast<const FName*>(A)->IsNone();
}

void FNameProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FString S = GetPropertyValue(PropertyValue).ToString();
	// Quotes are needed only where other text may follow the value. A name exported on its own
	// stays bare, and ImportText_Direct takes it back whole.
	ValueStr += (PortFlags & PPF_Delimited) ? QuoteString(S) : S;
}

bool FNameProperty::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject*, int32) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Text.IsGroup()) return false;
	*static_cast<FName*>(PropertyValue) = FName(*Text.GetText());
	return true;
}

const TCHAR* FNameProperty::ImportText_Direct(const TCHAR* Buffer, void* PropertyValue, UObject* Owner, int32 PortFlags, FOutputDevice* Err) const
{
	// Bare text that is not delimited is one name up to the terminator, including any commas. Text
	// that starts with a quote or bracket, or that is only part of a longer text, goes through the
	// parser to find its end.
	if (Buffer && !(PortFlags & PPF_Delimited) && *Buffer != TEXT('"') && *Buffer != TEXT('('))
	{
		*static_cast<FName*>(PropertyValue) = FName(Buffer);
		return Buffer + FCString::Strlen(Buffer);
	}
	return FProperty::ImportText_Direct(Buffer, PropertyValue, Owner, PortFlags, Err);
}

void FNameProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	Ar << *static_cast<FName*>(Value);
}

bool FStrProperty::Identical(const void* A, const void* B, uint32) const
{
	const FString& SA = *static_cast<const FString*>(A);
	// The case-sensitive comparison is asked for explicitly, because FString's default one ignores
	// case and would miss a change from "abc" to "ABC".
	return B ? SA.Equals(*static_cast<const FString*>(B), ESearchCase::CaseSensitive) : SA.IsEmpty();
}

void FStrProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FString& S = GetPropertyValue(PropertyValue);
	ValueStr += (PortFlags & PPF_Delimited) ? QuoteString(S) : S;
}

bool FStrProperty::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject*, int32) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Text.IsGroup()) return false;
	*static_cast<FString*>(PropertyValue) = Text.GetText();
	return true;
}

const TCHAR* FStrProperty::ImportText_Direct(const TCHAR* Buffer, void* PropertyValue, UObject* Owner, int32 PortFlags, FOutputDevice* Err) const
{
	// A top-level string is the whole text, commas and all.
	if (Buffer && !(PortFlags & PPF_Delimited) && *Buffer != TEXT('"'))
	{
		*static_cast<FString*>(PropertyValue) = FString(Buffer);
		return Buffer + FCString::Strlen(Buffer);
	}
	// Quoted or delimited text may end before the buffer does, so the parser has to find the end.
	return FProperty::ImportText_Direct(Buffer, PropertyValue, Owner, PortFlags, Err);
}

void FStrProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	Ar << *static_cast<FString*>(Value);
}

bool FTextProperty::Identical(const void* A, const void* B, uint32) const
{
	const FText& TA = *static_cast<const FText*>(A);
	if (!B) return TA.IsEmpty();
	const FText& TB = *static_cast<const FText*>(B);
	if (TA.IdenticalTo(TB)) return true;
	const TOptional<FString> KA = FTextInspector::GetKey(TA);
	const TOptional<FString> KB = FTextInspector::GetKey(TB);
	if (KA.IsSet() || KB.IsSet())
	{
		// Once one side has a key, key, namespace and displayed string must all agree. Past the
		// IdenticalTo shortcut, a keyed text therefore differs from a plain one with the same
		// wording.
		return KA.IsSet() && KB.IsSet() && *KA == *KB && FTextInspector::GetNamespace(TA) == FTextInspector::GetNamespace(TB) &&
			TA.ToString().Equals(TB.ToString(), ESearchCase::CaseSensitive);
	}
	return TA.ToString().Equals(TB.ToString(), ESearchCase::CaseSensitive);
}

void FTextProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FText& T = GetPropertyValue(PropertyValue);
	const TOptional<FString> Key = FTextInspector::GetKey(T);
	if (Key.IsSet())
	{
		const TOptional<FString> Namespace = FTextInspector::GetNamespace(T);
		const FString* Source = FTextInspector::GetSourceString(T);
		// The macro form keeps namespace and key, which the plain string would lose. It stays
		// unquoted even in delimited text, because ImportValue looks for macros only in unquoted
		// values. Without a source string the displayed one is written.
		ValueStr += FString::Printf(TEXT("NSLOCTEXT(%s, %s, %s)"), *QuoteString(Namespace.IsSet() ? *Namespace : FString()),
			*QuoteString(*Key), *QuoteString(Source ? *Source : T.ToString()));
		return;
	}
	ValueStr += (PortFlags & PPF_Delimited) ? QuoteString(T.ToString()) : T.ToString();
}

namespace
{
// NSLOCTEXT("ns", "key", "source"), LOCTEXT("key", "source"), INVTEXT("source").
bool ParseTextMacro(const FString& Text, FText& Out)
{
	const FString T = Text.TrimStartAndEnd();
	const int32 Open = T.Find(TEXT("("));
	if (Open == INDEX_NONE || !T.EndsWith(TEXT(")"))) return false;
	const FString Macro = T.Left(Open).TrimStartAndEnd();
	FStructTextValue Args;
	// The text from the bracket on is parsed as a group, so a comma inside a quoted argument does
	// not split it.
	if (!FStructText::Parse(T.Mid(Open), Args) || !Args.IsGroup()) return false;
	TArray<FString> Values;
	for (const FStructTextField& F : Args.GetFields()) Values.Add(F.Value.GetText());
	if (Macro == TEXT("NSLOCTEXT") && Values.Num() == 3) { Out = FText::AsLocalizable_Advanced(Values[0], Values[1], Values[2]); return true; }
	if (Macro == TEXT("LOCTEXT") && Values.Num() == 2) { Out = FText::AsLocalizable_Advanced(FString(), Values[0], Values[1]); return true; }
	if (Macro == TEXT("INVTEXT") && Values.Num() == 1) { Out = FText::AsCultureInvariant(Values[0]); return true; }
	// Both the macro name and the argument count must match. "Hello (world)" ends up here, and
	// ImportValue then keeps it as ordinary text.
	return false;
}
}

bool FTextProperty::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject*, int32) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Text.IsGroup()) return false;
	FText Result;
	// Quotes mark literal text, so a quoted string that happens to look like a macro is kept as
	// written.
	if (!Text.IsQuoted() && ParseTextMacro(Text.GetText(), Result))
	{
		*static_cast<FText*>(PropertyValue) = Result;
		return true;
	}
	*static_cast<FText*>(PropertyValue) = FText::FromString(Text.GetText());
	return true;
}

void FTextProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	Ar << *static_cast<FText*>(Value);
}

// Structs ----------------------------------------------------------------------------------------

FStructProperty::FStructProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UScriptStruct* InStruct)
	: FProperty(InName, InFlags, InOffset, InOps), Struct(InStruct)
{
}

FString FStructProperty::GetCPPType() const { return Struct ? Struct->GetStructCPPName() : FString(); }

bool FStructProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	if (!B)
	{
		FScratchValue Default(this);
		return Struct->CompareScriptStruct(A, Default.Memory, PortFlags);
	}
	return Struct->CompareScriptStruct(A, B, PortFlags);
}

void FStructProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* Scope) const
{
	const FCppStructOps& StructOps = Struct->GetCppStructOps();
	// The struct's own exporter comes first. If there is none, or it returns false, the fields are
	// written by name, as in (X=1,Y=2).
	if (StructOps.ExportTextItem && StructOps.ExportTextItem(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags)) return;
	ValueStr += TEXT("(");
	bool bFirst = true;
	for (FProperty* P : Struct->GetPropertyLink())
	{
		// The skip comes before the comma is written, so a field that is left out leaves no stray
		// comma.
		if (P->HasAnyPropertyFlags(CPF_TextExportTransient)) continue;
		if (!bFirst) ValueStr += TEXT(",");
		bFirst = false;
		ValueStr += P->GetName();
		ValueStr += TEXT("=");
		// Going through the container call lets a field's getter take part. A comma or bracket
		// follows each field, hence the delimited flag.
		P->ExportText_InContainer(0, ValueStr, PropertyValue, DefaultValue, Parent, PortFlags | PPF_Delimited, Scope);
	}
	ValueStr += TEXT(")");
}

bool FStructProperty::ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* Owner, int32 PortFlags) const
{
	const FCppStructOps& StructOps = Struct->GetCppStructOps();
	if (StructOps.ImportTextItem && !Text.IsGroup())
	{
		// The parsed value no longer has its quotes, so they are put back for an importer that
		// reads raw text. Raw has to stay alive while Buffer points into it.
		const FString Raw = Text.IsQuoted() ? QuoteString(Text.GetText()) : Text.GetText();
		const TCHAR* Buffer = *Raw;
		return StructOps.ImportTextItem(Buffer, PropertyValue, PortFlags, Owner, nullptr);
	}
	if (!Text.IsGroup()) return false;
	int32 Positional = 0;
	// Fields the text does not name keep their values. When a field fails, the earlier ones are
	// already changed; ImportText_Direct covers this by passing a scratch copy.
	for (const FStructTextField& Field : Text.GetFields())
	{
		FProperty* P = nullptr;
		if (Field.Name.IsEmpty())
		{
			// Fields without names fill the struct's fields in order, as "(1,2)" for a vector.
			const TArray<FProperty*>& Link = Struct->GetPropertyLink();
			// Named fields do not move Positional: in (1,Z=9,2) the 1 goes to the first field of
			// the link and the 2 to the second. Values beyond the last field leave P null.
			if (Positional < Link.Num()) P = Link[Positional++];
		}
		else
		{
			P = Struct->FindPropertyByName(FName(*Field.Name));
		}
		// An unknown field is only a warning, so the rest of the text is still imported.
		if (!P)
		{
			UE_LOG(LogUObject, Warning, TEXT("%s has no field %s; its value is skipped"), *Struct->GetName(), *Field.Name);
			continue;
		}
		if (P->HasSetter())
		{
			// A field with a setter must not be written in place. The scratch value starts from
			// the current one, so partial text for a nested struct keeps what it does not name.
			FScratchValue V(P);
			P->GetValue_InContainer(PropertyValue, V.Memory);
			if (!P->ImportValue(Field.Value, V.Memory, Owner, PortFlags)) return false;
			P->SetValue_InContainer(PropertyValue, V.Memory);
		}
		else if (!P->ImportValue(Field.Value, P->ContainerPtrToValuePtr(PropertyValue), Owner, PortFlags))
		{
			return false;
		}
	}
	return true;
}

bool FStructProperty::ContainsObjectReference() const
{
	return Struct && !Struct->GetRefLink().IsEmpty();
}

void FStructProperty::AddReferencedObjects(void* Value, FReferenceCollector& Collector) const
{
	// Only fields in RefLink are visited, so a reference held by a field outside that list is not
	// reported.
	for (FProperty* P : Struct->GetRefLink()) P->AddReferencedObjects(P->ContainerPtrToValuePtr(Value), Collector);
}

bool FStructProperty::ContainsInstancedObjectProperty() const
{
	for (FProperty* P : Struct->GetPropertyLink())
	{
		if (P->ContainsInstancedObjectProperty()) return true;
	}
	return false;
}

// Objects ----------------------------------------------------------------------------------------

FString FObjectPropertyBase::GetCPPType() const { return PropertyClass ? TEXT("U") + PropertyClass->GetName() + TEXT("*") : FString(TEXT("UObject*")); }

void FObjectPropertyBase::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	UObject* Object = GetObjectPropertyValue(PropertyValue);
	const FString Path = Object ? Object->GetPathName() : FString(TEXT("None"));
	// A path is quoted in delimited text, while None stays bare for a null object.
	ValueStr += (PortFlags & PPF_Delimited) && Object ? QuoteString(Path) : Path;
}

// Tries the text as a global name or path, then inside the owner, then inside the owner's package,
// and then as a bare class name if a class is wanted. Only text that starts with a slash goes on
// to a load, so a mistyped short name does not cause one. Null can mean either None or not found,
// so callers that tell them apart test for None first.
UObject* FObjectPropertyBase::FindImportedObject(const FProperty* Property, UObject* OwnerObject, UClass* ObjectClass, const FString& InText)
{
	(void)Property;
	FString Text = InText.TrimStartAndEnd();
	if (Text.IsEmpty() || Text == TEXT("None")) return nullptr;
	if (UObject* Found = StaticFindObject(ObjectClass, nullptr, *Text)) return Found;
	// A name inside the owner (a sub-object), then inside the owner's package.
	if (OwnerObject)
	{
		if (UObject* Found = StaticFindObject(ObjectClass, OwnerObject, *Text)) return Found;
		if (UObject* Found = StaticFindObject(ObjectClass, OwnerObject->GetOutermost(), *Text)) return Found;
	}
	if (ObjectClass && ObjectClass->IsChildOf(UClass::StaticClass()))
	{
		if (UClass* Found = FindFirstClass(*Text)) return Found;
	}
	if (Text.StartsWith(TEXT("/"))) return StaticLoadObject(ObjectClass, nullptr, *Text);
	return nullptr;
}

bool FObjectPropertyBase::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject* Owner, int32) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Text.IsGroup()) return false;
	const FString T = Text.GetText().TrimStartAndEnd();
	if (T.IsEmpty() || T == TEXT("None"))
	{
		SetObjectPropertyValue(PropertyValue, nullptr);
		return true;
	}
	UClass* Required = PropertyClass;
	// The value of a class property is itself a class object, so the search asks for UClass. The
	// limit on which classes are allowed is checked separately through MetaClass.
	if (dynamic_cast<const FClassProperty*>(this)) Required = UClass::StaticClass();
	UObject* Found = FindImportedObject(this, Owner, Required, T);
	if (!Found) return false;
	if (const FClassProperty* ClassProp = dynamic_cast<const FClassProperty*>(this))
	{
		if (!static_cast<UClass*>(Found)->IsChildOf(ClassProp->MetaClass)) return false;
	}
	SetObjectPropertyValue(PropertyValue, Found);
	return true;
}

void FObjectPropertyBase::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	UObject* Object = GetObjectPropertyValue(Value);
	Ar << Object;
	if (Ar.IsLoading())
	{
		// The loaded object may be of another class than the property allows; null is stored then,
		// so the typed pointer does not refer to the wrong type.
		if (Object && PropertyClass && !Object->IsA(PropertyClass)) Object = nullptr;
		SetObjectPropertyValue(Value, Object);
	}
}

void FObjectProperty::AddReferencedObjects(void* Value, FReferenceCollector& Collector) const
{
	// The pointer is passed by reference, so the collector can change it in the value itself.
	Collector.AddReferencedObject(*static_cast<UObject**>(Value));
}

FClassProperty::FClassProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UClass* InMetaClass)
	: FObjectProperty(InName, InFlags, InOffset, InOps, UClass::StaticClass()), MetaClass(InMetaClass)
{
}

FString FClassProperty::GetCPPType() const { return TEXT("TSubclassOf<U") + (MetaClass ? MetaClass->GetName() : FString()) + TEXT(">"); }

// The base type ends in a star, which LeftChop(1) removes: UActor* becomes UActor between the
// angle brackets.
FString FWeakObjectProperty::GetCPPType() const { return TEXT("TWeakObjectPtr<") + FObjectPropertyBase::GetCPPType().LeftChop(1) + TEXT(">"); }

UObject* FWeakObjectProperty::GetObjectPropertyValue(const void* PropertyValueAddress) const
{
	return static_cast<const FWeakObjectPtr*>(PropertyValueAddress)->Get();
}

void FWeakObjectProperty::SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const
{
	*static_cast<FWeakObjectPtr*>(PropertyValueAddress) = Value;
}

FString FSoftObjectProperty::GetCPPType() const { return TEXT("TSoftObjectPtr<") + FObjectPropertyBase::GetCPPType().LeftChop(1) + TEXT(">"); }

UObject* FSoftObjectProperty::GetObjectPropertyValue(const void* PropertyValueAddress) const
{
	return static_cast<const FSoftObjectPtr*>(PropertyValueAddress)->Get();
}

void FSoftObjectProperty::SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const
{
	*static_cast<FSoftObjectPtr*>(PropertyValueAddress) = FSoftObjectPtr(Value);
}

void FSoftObjectProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FSoftObjectPtr& Ptr = *static_cast<const FSoftObjectPtr*>(PropertyValue);
	// The text comes from the stored path and not from a resolved object, so a target that is not
	// loaded is still written.
	if (Ptr.IsNull()) { ValueStr += TEXT("None"); return; }
	ValueStr += (PortFlags & PPF_Delimited) ? QuoteString(Ptr.ToString()) : Ptr.ToString();
}

bool FSoftObjectProperty::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject*, int32) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Text.IsGroup()) return false;
	const FString T = Text.GetText().TrimStartAndEnd();
	if (T.IsEmpty() || T == TEXT("None"))
	{
		*static_cast<FSoftObjectPtr*>(PropertyValue) = FSoftObjectPtr();
		return true;
	}
	// The object is neither searched for nor loaded, so a path to something that does not exist is
	// accepted. Only text that gives a null path fails.
	FSoftObjectPath Path(T);
	if (Path.IsNull()) return false;
	*static_cast<FSoftObjectPtr*>(PropertyValue) = FSoftObjectPtr(Path);
	return true;
}

void FSoftObjectProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FSoftObjectPtr& Ptr = *static_cast<FSoftObjectPtr*>(Value);
	// The path is what gets archived, so a reference to an unloaded object survives saving. After
	// loading, a new pointer replaces the old one together with its cached object.
	FSoftObjectPath Path = Ptr.ToSoftObjectPath();
	Ar << Path;
	if (Ar.IsLoading()) Ptr = FSoftObjectPtr(Path);
}

// PropertyClass is UClass here, because the pointer refers to a class object; MetaClass holds the
// base class it is declared with.
FSoftClassProperty::FSoftClassProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps, UClass* InMetaClass)
	: FSoftObjectProperty(InName, InFlags, InOffset, InOps, UClass::StaticClass()), MetaClass(InMetaClass)
{
}

FString FSoftClassProperty::GetCPPType() const { return TEXT("TSoftClassPtr<U") + (MetaClass ? MetaClass->GetName() : FString()) + TEXT(">"); }

// Interfaces -------------------------------------------------------------------------------------

FString FInterfaceProperty::GetCPPType() const { return TEXT("TScriptInterface<I") + (InterfaceClass ? InterfaceClass->GetName() : FString()) + TEXT(">"); }

void FInterfaceProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	UObject* Object = static_cast<const FScriptInterface*>(PropertyValue)->GetObject();
	const FString Path = Object ? Object->GetPathName() : FString(TEXT("None"));
	ValueStr += (PortFlags & PPF_Delimited) && Object ? QuoteString(Path) : Path;
}

bool FInterfaceProperty::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject* Owner, int32) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Text.IsGroup()) return false;
	FScriptInterface& Value = *static_cast<FScriptInterface*>(PropertyValue);
	const FString T = Text.GetText().TrimStartAndEnd();
	if (T.IsEmpty() || T == TEXT("None"))
	{
		Value = FScriptInterface();
		return true;
	}
	UObject* Found = FObjectPropertyBase::FindImportedObject(this, Owner, UObject::StaticClass(), T);
	// The check comes before either half of Value is set, so a refused object leaves it unchanged.
	if (!Found || !Found->GetClass()->ImplementsInterface(InterfaceClass)) return false;
	// Object and interface address must come from the same object and be set together. The address
	// can differ from the object's own, since an interface may be a second base class.
	Value.SetObject(Found);
	Value.SetInterface(Found->GetInterfaceAddress(InterfaceClass));
	return true;
}

void FInterfaceProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FScriptInterface& Interface = *static_cast<FScriptInterface*>(Value);
	UObject* Object = Interface.GetObject();
	Ar << Object;
	if (Ar.IsLoading())
	{
		if (Object && !Object->GetClass()->ImplementsInterface(InterfaceClass)) Object = nullptr;
		// The archive carries only the object, because an address means nothing in another run.
		// The interface address is worked out again from the loaded object.
		Interface.SetObject(Object);
		Interface.SetInterface(Object ? Object->GetInterfaceAddress(InterfaceClass) : nullptr);
	}
}

void FInterfaceProperty::AddReferencedObjects(void* Value, FReferenceCollector& Collector) const
{
	FScriptInterface& Interface = *static_cast<FScriptInterface*>(Value);
	// The collector works on this local pointer. If it clears it, both halves are reset below, so
	// no interface address into a removed object is left behind.
	UObject* Object = Interface.GetObject();
	Collector.AddReferencedObject(Object);
	if (!Object) Interface = FScriptInterface();
}

// Arrays, maps and sets --------------------------------------------------------------------------

FArrayProperty::FArrayProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps,
	const FScriptContainerOps& InArrayOps, FProperty* InInner)
	: FProperty(InName, InFlags, InOffset, InOps), Inner(InInner), ArrayOps(&InArrayOps)
{
}

FArrayProperty::~FArrayProperty() { delete Inner; }

FString FArrayProperty::GetCPPType() const { return TEXT("TArray<") + Inner->GetCPPType() + TEXT(">"); }

void FScriptArrayHelper::RemoveValues(int32 Index, int32 Count) const
{
	const int32 N = Num();
	// A range that does not fit is ignored and not clipped: with 5 elements, removing 2 from index
	// 4 does nothing.
	if (Index < 0 || Count <= 0 || Index + Count > N) return;
	// The tail moves down before the array shrinks. With 5 elements, removing 2 from index 1
	// copies 3 to 1 and 4 to 2, and then the size becomes 3.
	for (int32 I = Index; I + Count < N; ++I) Property->Inner->CopySingleValue(GetRawPtr(I), GetRawPtr(I + Count));
	Resize(N - Count);
}

bool FArrayProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	FScriptArrayHelper HA(this, A);
	if (!B) return HA.Num() == 0;
	FScriptArrayHelper HB(this, B);
	if (HA.Num() != HB.Num()) return false;
	for (int32 I = 0; I < HA.Num(); ++I)
	{
		// Elements are compared by position, so the same elements in another order are not
		// identical.
		if (!Inner->Identical(HA.GetRawPtr(I), HB.GetRawPtr(I), PortFlags)) return false;
	}
	return true;
}

void FArrayProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject* Parent, int32 PortFlags, UObject* Scope) const
{
	FScriptArrayHelper H(this, PropertyValue);
	ValueStr += TEXT("(");
	for (int32 I = 0; I < H.Num(); ++I)
	{
		if (I > 0) ValueStr += TEXT(",");
		// Nested elements are delimited, so a name or string with a comma is quoted and still
		// reads back as one element.
		Inner->ExportTextItem_Direct(ValueStr, H.GetRawPtr(I), nullptr, Parent, PortFlags | PPF_Delimited, Scope);
	}
	ValueStr += TEXT(")");
}

bool FArrayProperty::ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* Owner, int32 PortFlags) const
{
	FScriptArrayHelper H(this, PropertyValue);
	if (!Text.IsGroup())
	{
		// A lone value is an array of one (config lines often say Key=Value for one entry).
		if (Text.GetText().TrimStartAndEnd().IsEmpty()) { H.EmptyValues(); return true; }
		H.EmptyValues();
		const int32 Index = H.AddValue();
		return Inner->ImportValue(Text, H.GetRawPtr(Index), Owner, PortFlags);
	}
	// Import replaces the old elements instead of adding to them. If one fails, the array holds
	// those before it and the failed one.
	H.EmptyValues();
	for (const FStructTextField& Field : Text.GetFields())
	{
		// The element's address is taken after AddValue, since growing the array may move its
		// elements.
		const int32 Index = H.AddValue();
		if (!Inner->ImportValue(Field.Value, H.GetRawPtr(Index), Owner, PortFlags)) return false;
	}
	return true;
}

void FArrayProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FScriptArrayHelper H(this, Value);
	int32 Num = H.Num();
	Ar << Num;
	if (Ar.IsLoading())
	{
		const int64 Remaining = Ar.RemainingBytes();
		// A damaged count must not lead to a huge allocation, so it may not exceed the bytes left;
		// this relies on each element taking at least one byte. A negative Remaining switches that
		// limit off.
		if (Num < 0 || (Remaining >= 0 && Num > Remaining)) { Ar.SetError(); return; }
		H.EmptyValues();
		H.Resize(Num);
	}
	// Reading stops at the first archive error, but the array keeps its Num elements, so callers
	// have to check the archive.
	for (int32 I = 0; I < Num && !Ar.IsError(); ++I) Inner->SerializeItem(Ar, H.GetRawPtr(I));
}

void FArrayProperty::AddReferencedObjects(void* Value, FReferenceCollector& Collector) const
{
	FScriptArrayHelper H(this, Value);
	for (int32 I = 0; I < H.Num(); ++I) Inner->AddReferencedObjects(H.GetRawPtr(I), Collector);
}

FMapProperty::FMapProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps,
	const FScriptContainerOps& InMapOps, FProperty* InKey, FProperty* InValue)
	: FProperty(InName, InFlags, InOffset, InOps), KeyProp(InKey), ValueProp(InValue), MapOps(&InMapOps)
{
}

FMapProperty::~FMapProperty()
{
	// The map property owns both inner properties, so neither may be shared with another property.
	delete KeyProp;
	delete ValueProp;
}

FString FMapProperty::GetCPPType() const { return TEXT("TMap<") + KeyProp->GetCPPType() + TEXT(", ") + ValueProp->GetCPPType() + TEXT(">"); }

bool FMapProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	if (!B) return MapOps->Num(A) == 0;
	// Equal counts are needed before the loop below, which uses one index for both lists.
	if (MapOps->Num(A) != MapOps->Num(B)) return false;
	// Same entries in the same order.
	TArray<std::pair<void*, void*>> EA, EB;
	MapOps->ForEach(const_cast<void*>(A), [&](void* K, void* V) { EA.Add({K, V}); });
	MapOps->ForEach(const_cast<void*>(B), [&](void* K, void* V) { EB.Add({K, V}); });
	for (int32 I = 0; I < EA.Num(); ++I)
	{
		if (!KeyProp->Identical(EA[I].first, EB[I].first, PortFlags) || !ValueProp->Identical(EA[I].second, EB[I].second, PortFlags)) return false;
	}
	return true;
}

void FMapProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject* Parent, int32 PortFlags, UObject* Scope) const
{
	ValueStr += TEXT("(");
	bool bFirst = true;
	MapOps->ForEach(const_cast<void*>(PropertyValue), [&](void* K, void* V)
	{
		if (!bFirst) ValueStr += TEXT(",");
		bFirst = false;
		// Each entry is a group of its own: a map from 1 to 2 and from 3 to 4 is written as
		// ((1,2),(3,4)). ImportValue expects this form.
		ValueStr += TEXT("(");
		KeyProp->ExportTextItem_Direct(ValueStr, K, nullptr, Parent, PortFlags | PPF_Delimited, Scope);
		ValueStr += TEXT(",");
		ValueProp->ExportTextItem_Direct(ValueStr, V, nullptr, Parent, PortFlags | PPF_Delimited, Scope);
		ValueStr += TEXT(")");
	});
	ValueStr += TEXT(")");
}

bool FMapProperty::ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* Owner, int32 PortFlags) const
{
	// Text without brackets is accepted only when blank, which means an empty map. Other bare text
	// fails and leaves the map alone.
	if (!Text.IsGroup()) return Text.GetText().TrimStartAndEnd().IsEmpty() ? (MapOps->Empty(PropertyValue), true) : false;
	MapOps->Empty(PropertyValue);
	FScratchValue Key(KeyProp);
	FScratchValue Value(ValueProp);
	for (const FStructTextField& Field : Text.GetFields())
	{
		const FStructTextValue& Pair = Field.Value;
		if (!Pair.IsGroup() || Pair.Num() != 2) return false;
		// Key and value are rebuilt for each entry. A struct import sets only the fields it names,
		// so without this an entry would inherit the rest from the one before.
		KeyProp->DestroyValue(Key.Memory);
		KeyProp->InitializeValue(Key.Memory);
		ValueProp->DestroyValue(Value.Memory);
		ValueProp->InitializeValue(Value.Memory);
		if (!KeyProp->ImportValue(Pair[0], Key.Memory, Owner, PortFlags) || !ValueProp->ImportValue(Pair[1], Value.Memory, Owner, PortFlags)) return false;
		MapOps->AddEntry(PropertyValue, Key.Memory, Value.Memory);
	}
	return true;
}

void FMapProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	int32 Num = MapOps->Num(Value);
	Ar << Num;
	if (Ar.IsSaving())
	{
		// Key and value alternate in the archive, and the loading loop below must read them in the
		// same order.
		MapOps->ForEach(Value, [&](void* K, void* V) { KeyProp->SerializeItem(Ar, K); ValueProp->SerializeItem(Ar, V); });
		return;
	}
	const int64 Remaining = Ar.RemainingBytes();
	// As with arrays, the count is checked against the bytes left, here before the old entries are
	// dropped.
	if (Num < 0 || (Remaining >= 0 && Num > Remaining)) { Ar.SetError(); return; }
	MapOps->Empty(Value);
	FScratchValue Key(KeyProp);
	FScratchValue Val(ValueProp);
	for (int32 I = 0; I < Num && !Ar.IsError(); ++I)
	{
		KeyProp->SerializeItem(Ar, Key.Memory);
		ValueProp->SerializeItem(Ar, Val.Memory);
		// An entry is added only if both halves were read without error, so a half-read key does
		// not enter the map.
		if (!Ar.IsError()) MapOps->AddEntry(Value, Key.Memory, Val.Memory);
	}
}

namespace
{
// Keys and set elements are reported without letting the collector clear them.
struct FUnclearableCollector final : FReferenceCollector
{
	explicit FUnclearableCollector(FReferenceCollector& InInner) : Inner(InInner) {}
	void HandleObjectReference(UObject*& Object, const UObject* ReferencingObject) override
	{
		// Clearing a key in place would change it without the container knowing, and its lookup
		// would no longer match. The reference is therefore passed on as one that must stay.
		Inner.HandleUnclearableReference(Object, ReferencingObject);
	}
	// Held by reference, so the wrapped collector has to outlive this one.
	FReferenceCollector& Inner;
};
}

void FMapProperty::AddReferencedObjects(void* Value, FReferenceCollector& Collector) const
{
	FUnclearableCollector KeyCollector(Collector);
	MapOps->ForEach(Value, [&](void* K, void* V)
	{
		if (KeyProp->ContainsObjectReference()) KeyProp->AddReferencedObjects(K, KeyCollector);
		// Values are not used for lookup, so they go to the original collector, which may clear
		// them.
		if (ValueProp->ContainsObjectReference()) ValueProp->AddReferencedObjects(V, Collector);
	});
}

FSetProperty::FSetProperty(FName InName, EPropertyFlags InFlags, int32 InOffset, const FPropertyTypeOps& InOps,
	const FScriptContainerOps& InSetOps, FProperty* InElement)
	: FProperty(InName, InFlags, InOffset, InOps), ElementProp(InElement), SetOps(&InSetOps)
{
}

FSetProperty::~FSetProperty() { delete ElementProp; }

FString FSetProperty::GetCPPType() const { return TEXT("TSet<") + ElementProp->GetCPPType() + TEXT(">"); }

bool FSetProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	if (!B) return SetOps->Num(A) == 0;
	if (SetOps->Num(A) != SetOps->Num(B)) return false;
	TArray<void*> EA, EB;
	SetOps->ForEach(const_cast<void*>(A), [&](void* K, void*) { EA.Add(K); });
	SetOps->ForEach(const_cast<void*>(B), [&](void* K, void*) { EB.Add(K); });
	for (int32 I = 0; I < EA.Num(); ++I)
	{
		if (!ElementProp->Identical(EA[I], EB[I], PortFlags)) return false;
	}
	return true;
}

void FSetProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject* Parent, int32 PortFlags, UObject* Scope) const
{
	ValueStr += TEXT("(");
	bool bFirst = true;
	SetOps->ForEach(const_cast<void*>(PropertyValue), [&](void* K, void*)
	{
		if (!bFirst) ValueStr += TEXT(",");
		bFirst = false;
		ElementProp->ExportTextItem_Direct(ValueStr, K, nullptr, Parent, PortFlags | PPF_Delimited, Scope);
	});
	ValueStr += TEXT(")");
}

bool FSetProperty::ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* Owner, int32 PortFlags) const
{
	// The set is emptied before the text is checked, so a failed import leaves only the elements
	// added before the bad one.
	SetOps->Empty(PropertyValue);
	FScratchValue Element(ElementProp);
	// Rebuilds the scratch element each time, for the same reason as in maps: partial struct text
	// must not pick up fields from the previous element.
	auto AddOne = [&](const FStructTextValue& V)
	{
		ElementProp->DestroyValue(Element.Memory);
		ElementProp->InitializeValue(Element.Memory);
		if (!ElementProp->ImportValue(V, Element.Memory, Owner, PortFlags)) return false;
		SetOps->AddEntry(PropertyValue, Element.Memory, nullptr);
		return true;
	};
	// Blank text gives an empty set, and any other lone value a set of one, as arrays do.
	if (!Text.IsGroup()) return Text.GetText().TrimStartAndEnd().IsEmpty() || AddOne(Text);
	for (const FStructTextField& Field : Text.GetFields())
	{
		if (!AddOne(Field.Value)) return false;
	}
	return true;
}

void FSetProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	int32 Num = SetOps->Num(Value);
	Ar << Num;
	if (Ar.IsSaving())
	{
		SetOps->ForEach(Value, [&](void* K, void*) { ElementProp->SerializeItem(Ar, K); });
		return;
	}
	const int64 Remaining = Ar.RemainingBytes();
	if (Num < 0 || (Remaining >= 0 && Num > Remaining)) { Ar.SetError(); return; }
	SetOps->Empty(Value);
	FScratchValue Element(ElementProp);
	for (int32 I = 0; I < Num && !Ar.IsError(); ++I)
	{
		ElementProp->SerializeItem(Ar, Element.Memory);
		// The element goes in only after it was read in full, because its place in the set depends
		// on its value.
		if (!Ar.IsError()) SetOps->AddEntry(Value, Element.Memory, nullptr);
	}
}

void FSetProperty::AddReferencedObjects(void* Value, FReferenceCollector& Collector) const
{
	FUnclearableCollector ElementCollector(Collector);
	// A set element serves as its own key, so it must not be cleared in place either.
	SetOps->ForEach(Value, [&](void* K, void*) { ElementProp->AddReferencedObjects(K, ElementCollector); });
}

// Delegates --------------------------------------------------------------------------------------

void FDelegateProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32, UObject*) const
{
	const FScriptDelegate& D = *static_cast<const FScriptDelegate*>(PropertyValue);
	UObject* Object = D.GetUObject();
	ValueStr += Object ? Object->GetPathName() + TEXT(".") + D.GetFunctionName().ToString() : FString(TEXT("None"));
}

bool FDelegateProperty::ImportValue(const FStructTextValue& InText, void* PropertyValue, UObject* Owner, int32) const
{
	const FStructTextValue& Text = Unwrap(InText);
	if (Text.IsGroup()) return false;
	const FString T = Text.GetText().TrimStartAndEnd();
	FScriptDelegate& D = *static_cast<FScriptDelegate*>(PropertyValue);
	if (T.IsEmpty() || T == TEXT("None")) { D.Unbind(); return true; }
	int32 Dot = INDEX_NONE;
	// The last dot separates object from function, since the object's path may have dots too:
	// /Game/A.B.OnHit gives object /Game/A.B and function OnHit.
	if (!T.FindLastChar(TEXT('.'), Dot)) return false;
	UObject* Object = FObjectPropertyBase::FindImportedObject(this, Owner, UObject::StaticClass(), T.Left(Dot));
	if (!Object) return false;
	// The function name is stored without checking that the object has it;
	// FScriptDelegate::ProcessDelegate looks it up at each call and does nothing if it is missing.
	D.BindUFunction(Object, FName(*T.Mid(Dot + 1)));
	return true;
}

void FDelegateProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FScriptDelegate& D = *static_cast<FScriptDelegate*>(Value);
	UObject* Object = D.GetUObject();
	FName Function = D.GetFunctionName();
	// Both parts are always read, even for a null object, so the archive stays in step with what
	// was saved.
	Ar << Object << Function;
	if (Ar.IsLoading())
	{
		if (Object) D.BindUFunction(Object, Function);
		else D.Unbind();
	}
}

void FMulticastDelegateProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32, UObject*) const
{
	const FMulticastScriptDelegate& M = *static_cast<const FMulticastScriptDelegate*>(PropertyValue);
	ValueStr += TEXT("(");
	bool bFirst = true;
	for (const FScriptDelegate& D : M.GetInvocationList())
	{
		UObject* Object = D.GetUObject();
		// Entries without a live target are skipped before the comma is written, so the list stays
		// well formed.
		if (!Object) continue;
		if (!bFirst) ValueStr += TEXT(",");
		bFirst = false;
		ValueStr += QuoteString(Object->GetPathName() + TEXT(".") + D.GetFunctionName().ToString());
	}
	ValueStr += TEXT(")");
}

bool FMulticastDelegateProperty::ImportValue(const FStructTextValue& Text, void* PropertyValue, UObject* Owner, int32) const
{
	FMulticastScriptDelegate& M = *static_cast<FMulticastScriptDelegate*>(PropertyValue);
	M.Clear();
	// The list is already cleared here, so blank text means no bindings, while other text without
	// brackets fails.
	if (!Text.IsGroup()) return Text.GetText().TrimStartAndEnd().IsEmpty();
	for (const FStructTextField& Field : Text.GetFields())
	{
		const FString T = Field.Value.GetText();
		int32 Dot = INDEX_NONE;
		if (!T.FindLastChar(TEXT('.'), Dot)) return false;
		UObject* Object = FObjectPropertyBase::FindImportedObject(this, Owner, UObject::StaticClass(), T.Left(Dot));
		if (!Object) return false;
		FScriptDelegate D;
		D.BindUFunction(Object, FName(*T.Mid(Dot + 1)));
		// A binding listed twice in the text is added once.
		M.AddUnique(D);
	}
	return true;
}

void FMulticastDelegateProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	FMulticastScriptDelegate& M = *static_cast<FMulticastScriptDelegate*>(Value);
	int32 Num = M.Num();
	Ar << Num;
	if (Ar.IsSaving())
	{
		for (const FScriptDelegate& D : M.GetInvocationList())
		{
			// An entry whose target is gone is written with a null object and not skipped, because
			// Num was written first and already counts it.
			UObject* Object = D.GetUObject();
			FName Function = D.GetFunctionName();
			Ar << Object << Function;
		}
		return;
	}
	if (Num < 0 || (Ar.RemainingBytes() >= 0 && Num > Ar.RemainingBytes())) { Ar.SetError(); return; }
	M.Clear();
	for (int32 I = 0; I < Num && !Ar.IsError(); ++I)
	{
		UObject* Object = nullptr;
		FName Function;
		Ar << Object << Function;
		// Null targets are dropped only after both parts were read, so the loaded list can be
		// shorter than Num.
		if (Object)
		{
			FScriptDelegate D;
			D.BindUFunction(Object, Function);
			M.AddUnique(D);
		}
	}
}
