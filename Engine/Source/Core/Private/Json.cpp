/*
 * Parses JSON text into a tree of shared values, gives typed access to that tree, and writes the
 * text forms of numbers and strings. Reading converts the reader's text to UTF-8 in a per-thread
 * buffer and streams nlohmann's parser events into a builder, which yields either the root or an
 * error message set on the reader. Field access finds a value in an object's map and leaves
 * conversion to the value's own class, so a numeric string can be read as a number. TryGet calls
 * report failure by their result, while the As and Get calls log an error and fall back to a
 * default.
 */
#include "Serialization/JsonSerializer.h"
#include "HAL/ThreadScratch.h"
#include "Logging/LogMacros.h"
#include "Misc/CString.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

DEFINE_LOG_CATEGORY_STATIC(LogJson, Log, All);

// ---------------------------------------------------------------------------------------------
// Text forms

void UE::Json::AppendNumber(FString& Out, double Value)
{
	// JSON has no spelling for NaN or infinity.
	if (!std::isfinite(Value))
	{
		Out += TEXT("null");
		return;
	}
	// Catches -0.0 too, which compares equal to 0.0 and would otherwise be written as "-0".
	if (Value == 0.0)
	{
		Out += u'0';
		return;
	}
	char Buffer[512];
	std::to_chars_result Result;
	// The shortest form would turn 100000 into "1e+05"; whole numbers below 1e21 are written out
	// in digits instead. Everything else takes the shortest text that reads back as the same
	// double.
	if (Value == std::trunc(Value) && std::fabs(Value) < 1e21)
		Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value, std::chars_format::fixed);
	else
		Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	std::u16string& Text = Out.GetStdString();
	const SIZE_T At = Text.size();
	Text.resize(At + static_cast<SIZE_T>(Result.ptr - Buffer));
	// The output of to_chars is plain ASCII, so each char widens to exactly one UTF-16 unit.
	for (const char* P = Buffer; P < Result.ptr; ++P) Text[At + static_cast<SIZE_T>(P - Buffer)] = static_cast<TCHAR>(*P);
}

namespace UE::Json::Quoting
{
// A 64-bit word holds four 16-bit lanes. Multiplying a constant by LaneOnes copies it into each
// lane, and LaneHighs keeps each lane's top bit as its yes or no.
constexpr uint64 LaneOnes = 0x0001000100010001ull;
constexpr uint64 LaneHighs = 0x8000800080008000ull;

// True when one of the four UTF-16 units packed in Word is a control character, a quote or a
// backslash. A borrow can only carry out of a lane that already matched, so "any" is exact.
inline bool AnyToEscape(uint64 Word)
{
	// The XOR makes a matching lane zero. Subtracting one from a zero lane sets its top bit, which
	// the return line looks for.
	const uint64 Quote = Word ^ (0x22 * LaneOnes);
	const uint64 Backslash = Word ^ (0x5C * LaneOnes);
	// A unit below 0x20 wraps round: 0x000A - 0x20 is 0xFFEA, with the top bit set, while 0x0041
	// gives 0x0021. Masking with ~Word drops units that had the top bit from the start, such as
	// 0x9000.
	const uint64 Control = (Word - 0x20 * LaneOnes) & ~Word;
	return (((Quote - LaneOnes) & ~Quote) | ((Backslash - LaneOnes) & ~Backslash) | Control) & LaneHighs;
}

// The first unit from P on that needs an escape, or End. Four units are tested at a time: most
// of a document is plain text, and a unit-at-a-time test is most of the cost of writing it.
inline const TCHAR* FirstToEscape(const TCHAR* P, const TCHAR* const End)
{
	while (End - P >= 4)
	{
		uint64 Word;
		// memcpy lets P have any alignment and avoids reading the units through a pointer of
		// another type.
		std::memcpy(&Word, P, sizeof(Word));
		// The word only tells that one of the four matches; the loop below finds which, and also
		// handles a tail of fewer than four units.
		if (AnyToEscape(Word)) break;
		P += 4;
	}
	while (P < End && *P >= 0x20 && *P != u'"' && *P != u'\\') ++P;
	return P;
}
}

void UE::Json::AppendQuoted(FString& Out, const FString& Value)
{
	static const TCHAR Hex[] = u"0123456789abcdef";
	std::u16string& Text = Out.GetStdString();
	// Enough for text without escapes plus the two quotes; escapes may make it grow further.
	Text.reserve(Text.size() + static_cast<SIZE_T>(Value.Len()) + 2);
	Text.push_back(u'"');
	// P points into Value while Out grows, so the two must be different strings.
	const TCHAR* P = Value.GetStdString().data();
	const TCHAR* const End = P + Value.Len();
	while (P < End)
	{
		// Runs that need no escape go in whole.
		const TCHAR* Run = P;
		P = Quoting::FirstToEscape(P, End);
		Text.append(Run, static_cast<SIZE_T>(P - Run));
		if (P == End) break;
		const TCHAR C = *P++;
		switch (C)
		{
		case u'"': Text.append(u"\\\""); break;
		case u'\\': Text.append(u"\\\\"); break;
		case u'\b': Text.append(u"\\b"); break;
		case u'\f': Text.append(u"\\f"); break;
		case u'\n': Text.append(u"\\n"); break;
		case u'\r': Text.append(u"\\r"); break;
		case u'\t': Text.append(u"\\t"); break;
		default:
			Text.append(u"\\u00");
			Text.push_back(Hex[C >> 4]);
			Text.push_back(Hex[C & 15]);
		}
	}
	Text.push_back(u'"');
}

// ---------------------------------------------------------------------------------------------
// Values

namespace
{
// Gives callers that return a reference something that outlives the call.
const TArray<TSharedPtr<FJsonValue>>& EmptyArray()
{
	static const TArray<TSharedPtr<FJsonValue>> Empty;
	return Empty;
}

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3. The range
// is checked after rounding, so -0.4 fits an unsigned type as 0 while -0.5 becomes -1 and is
// refused. Out is left alone on failure.
template <typename IntType>
bool RoundToInteger(double Value, double Min, double MaxExclusive, IntType& Out)
{
	const double Rounded = Value >= 0.0 ? std::floor(Value + 0.5) : std::ceil(Value - 0.5);
	// Written as a negated "in range" test so that NaN, which fails every comparison, is refused.
	// The cast below would be undefined for anything this lets out.
	if (!(Rounded >= Min && Rounded < MaxExclusive)) return false;
	Out = static_cast<IntType>(Rounded);
	return true;
}
}

double FJsonValue::AsNumber() const
{
	double Number = 0.0;
	if (!TryGetNumber(Number)) UE_LOG(LogJson, Error, TEXT("Json Value of type '%s' used as a '%s'."), GetType(), TEXT("Number"));
	return Number;
}

FString FJsonValue::AsString() const
{
	FString String;
	if (!TryGetString(String)) UE_LOG(LogJson, Error, TEXT("Json Value of type '%s' used as a '%s'."), GetType(), TEXT("String"));
	return String;
}

bool FJsonValue::AsBool() const
{
	bool Bool = false;
	if (!TryGetBool(Bool)) UE_LOG(LogJson, Error, TEXT("Json Value of type '%s' used as a '%s'."), GetType(), TEXT("Boolean"));
	return Bool;
}

// Returns the value's own array, not a copy, so the reference is good only while the value lives.
const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
	const TArray<TSharedPtr<FJsonValue>>* Array = &EmptyArray();
	if (!TryGetArray(Array))
	{
		UE_LOG(LogJson, Error, TEXT("Json Value of type '%s' used as a '%s'."), GetType(), TEXT("Array"));
		return EmptyArray();
	}
	return *Array;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (TryGetObject(Object)) return *Object;
	UE_LOG(LogJson, Error, TEXT("Json Value of type '%s' used as a '%s'."), GetType(), TEXT("Object"));
	// A fresh empty object per call: a caller that fills it cannot leak fields into the next one.
	constinit thread_local TThreadScratch<TSharedPtr<FJsonObject>> EmptyOfThread;
	// There is one slot per thread. The next failing call on the same thread replaces the pointer
	// behind an earlier reference, so copy the pointer to keep that object.
	TSharedPtr<FJsonObject>& Empty = EmptyOfThread.Get();
	Empty = MakeShared<FJsonObject>();
	return Empty;
}

bool FJsonValue::TryGetNumber(float& OutNumber) const
{
	double Number;
	if (!TryGetNumber(Number)) return false;
	// Lost precision is not a failure: 16777217 becomes 16777216.
	OutNumber = static_cast<float>(Number);
	return true;
}

bool FJsonValue::TryGetNumber(int32& OutNumber) const
{
	double Number;
	// The upper bound is exclusive: 2147483647.4 rounds to the largest int32, while 2147483647.5
	// rounds to 2147483648 and fails.
	return TryGetNumber(Number) && RoundToInteger(Number, -2147483648.0, 2147483648.0, OutNumber);
}

bool FJsonValue::TryGetNumber(uint32& OutNumber) const
{
	double Number;
	return TryGetNumber(Number) && RoundToInteger(Number, 0.0, 4294967296.0, OutNumber);
}

bool FJsonValue::TryGetNumber(int64& OutNumber) const
{
	double Number;
	// The largest int64 has no exact double and would round up to 2^63, so the bound is 2^63
	// itself, excluded. The uint64 version does the same with 2^64.
	return TryGetNumber(Number) && RoundToInteger(Number, -9223372036854775808.0, 9223372036854775808.0, OutNumber);
}

bool FJsonValue::TryGetNumber(uint64& OutNumber) const
{
	double Number;
	return TryGetNumber(Number) && RoundToInteger(Number, 0.0, 18446744073709551616.0, OutNumber);
}

// Compares whole trees by recursion. Types must match, with no conversion: the number 1 and the
// string "1" differ, although both can be read as a number.
bool FJsonValue::CompareEqual(const FJsonValue& Lhs, const FJsonValue& Rhs)
{
	if (Lhs.IsNull() || Rhs.IsNull()) return Lhs.IsNull() && Rhs.IsNull();
	if (Lhs.Type != Rhs.Type) return false;
	switch (Lhs.Type)
	{
	case EJson::String: return Lhs.AsString().Equals(Rhs.AsString(), ESearchCase::CaseSensitive);
	// Plain double comparison, so a NaN is not equal even to itself.
	case EJson::Number: return Lhs.AsNumber() == Rhs.AsNumber();
	case EJson::Boolean: return Lhs.AsBool() == Rhs.AsBool();
	case EJson::Array:
	{
		const TArray<TSharedPtr<FJsonValue>>& A = Lhs.AsArray();
		const TArray<TSharedPtr<FJsonValue>>& B = Rhs.AsArray();
		if (A.Num() != B.Num()) return false;
		for (int32 I = 0; I < A.Num(); ++I)
		{
			// An empty pointer matches only another empty pointer, and must not be dereferenced
			// below.
			if (A[I].IsValid() != B[I].IsValid()) return false;
			if (A[I].IsValid() && !CompareEqual(*A[I], *B[I])) return false;
		}
		return true;
	}
	case EJson::Object:
	{
		const TSharedPtr<FJsonObject> A = Lhs.AsObject();
		const TSharedPtr<FJsonObject> B = Rhs.AsObject();
		if (!A.IsValid() || !B.IsValid()) return A.IsValid() == B.IsValid();
		// With equal counts, finding each key of A in B is enough, as B has no room for a further
		// one. The order of the fields does not matter.
		if (A->Values.Num() != B->Values.Num()) return false;
		for (const auto& Pair : A->Values)
		{
			const TSharedPtr<FJsonValue> Other = B->TryGetField(Pair.Key);
			if (!Other.IsValid() && Pair.Value.IsValid()) return false;
			if (Pair.Value.IsValid() && !CompareEqual(*Pair.Value, *Other)) return false;
		}
		return true;
	}
	default: return false;
	}
}

bool FJsonValueString::TryGetString(FString& OutString) const
{
	OutString = Value;
	return true;
}

bool FJsonValueString::TryGetNumber(double& OutDouble) const
{
	// Tested first so that text such as "abc" is reported as a failure instead of as some number.
	if (!Value.IsNumeric()) return false;
	OutDouble = FCString::Atod(*Value);
	return true;
}

// Succeeds for any string; what counts as true is left to FCString::ToBool.
bool FJsonValueString::TryGetBool(bool& OutBool) const
{
	OutBool = FCString::ToBool(*Value);
	return true;
}

bool FJsonValueNumber::TryGetNumber(double& OutDouble) const
{
	OutDouble = Value;
	return true;
}

bool FJsonValueNumber::TryGetString(FString& OutString) const
{
	// AppendNumber adds to what is there, so old content has to go first.
	OutString.Reset();
	UE::Json::AppendNumber(OutString, Value);
	return true;
}

bool FJsonValueNumber::TryGetBool(bool& OutBool) const
{
	OutBool = Value != 0.0;
	return true;
}

bool FJsonValueBoolean::TryGetNumber(double& OutDouble) const
{
	OutDouble = Value ? 1.0 : 0.0;
	return true;
}

bool FJsonValueBoolean::TryGetString(FString& OutString) const
{
	OutString = Value ? TEXT("true") : TEXT("false");
	return true;
}

bool FJsonValueBoolean::TryGetBool(bool& OutBool) const
{
	OutBool = Value;
	return true;
}

bool FJsonValueArray::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	// Hands out a pointer to this value's own storage, which must not be used after the value is
	// gone.
	OutArray = &Value;
	return true;
}

bool FJsonValueObject::TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const
{
	OutObject = &Value;
	return true;
}

// ---------------------------------------------------------------------------------------------
// Objects

TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
	// A missing key and a key stored with an empty pointer look the same to the caller: both give
	// an empty pointer.
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field ? *Field : TSharedPtr<FJsonValue>();
}

// Never returns an empty pointer for a missing or mismatched field but a JSON null, so the Get
// methods can call through the result at once. EJson::None accepts any type and leaves conversion
// to the value.
TSharedPtr<FJsonValue> FJsonObject::GetTypedField(const FString& FieldName, EJson JsonType) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	if (!Field.IsValid())
	{
		UE_LOG(LogJson, Error, TEXT("Field %s was not found."), FieldName);
		return MakeShared<FJsonValueNull>();
	}
	if (JsonType != EJson::None && Field->Type != JsonType)
	{
		UE_LOG(LogJson, Error, TEXT("Field %s is of the wrong type."), FieldName);
		return MakeShared<FJsonValueNull>();
	}
	return Field;
}

bool FJsonObject::HasField(const FString& FieldName) const
{
	// A field holding a JSON null counts as present, because its pointer is valid.
	return TryGetField(FieldName).IsValid();
}

void FJsonObject::SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value)
{
	Values.Add(FieldName, Value);
}

void FJsonObject::RemoveField(const FString& FieldName)
{
	Values.Remove(FieldName);
}

double FJsonObject::GetNumberField(const FString& FieldName) const
{
	return GetTypedField(FieldName, EJson::None)->AsNumber();
}

// Truncates and saturates, unlike the int32 TryGetNumberField, which rounds and refuses what does
// not fit: 2.7 gives 2 here and 3 there, and 1e10 gives INT32_MAX here and false there.
int32 FJsonObject::GetIntegerField(const FString& FieldName) const
{
	const double Number = GetNumberField(FieldName);
	// A cast of a NaN or of a number outside int32 is undefined; saturate instead.
	if (!(Number == Number)) return 0;
	if (Number >= 2147483647.0) return INT32_MAX;
	if (Number <= -2147483648.0) return INT32_MIN;
	return static_cast<int32>(Number);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, double& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	// A missing field stops before the conversion, so OutNumber keeps what the caller put in it.
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, float& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int32& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint32& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int64& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint64& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

void FJsonObject::SetNumberField(const FString& FieldName, double Number)
{
	Values.Add(FieldName, MakeShared<FJsonValueNumber>(Number));
}

FString FJsonObject::GetStringField(const FString& FieldName) const
{
	return GetTypedField(FieldName, EJson::None)->AsString();
}

bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutString) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetString(OutString);
}

// Appends to OutArray without clearing it. Numbers and booleans are taken in their text form; the
// first element without one ends the call with false, and the elements added before it stay in the
// array.
bool FJsonObject::TryGetStringArrayField(const FString& FieldName, TArray<FString>& OutArray) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!Field.IsValid() || !Field->TryGetArray(Array)) return false;
	for (const TSharedPtr<FJsonValue>& Element : *Array)
	{
		FString Text;
		if (!Element.IsValid() || !Element->TryGetString(Text)) return false;
		OutArray.Add(Text);
	}
	return true;
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& StringValue)
{
	Values.Add(FieldName, MakeShared<FJsonValueString>(StringValue));
}

bool FJsonObject::GetBoolField(const FString& FieldName) const
{
	return GetTypedField(FieldName, EJson::None)->AsBool();
}

bool FJsonObject::TryGetBoolField(const FString& FieldName, bool& OutBool) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetBool(OutBool);
}

void FJsonObject::SetBoolField(const FString& FieldName, bool InValue)
{
	Values.Add(FieldName, MakeShared<FJsonValueBoolean>(InValue));
}

const TArray<TSharedPtr<FJsonValue>>& FJsonObject::GetArrayField(const FString& FieldName) const
{
	// Searches the map directly, because the result is a reference into the stored value and stays
	// good only as long as that value does.
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	if (Field && Field->IsValid()) return (*Field)->AsArray();
	UE_LOG(LogJson, Error, TEXT("Field %s was not found."), FieldName);
	return EmptyArray();
}

bool FJsonObject::TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	// The local pointer ends with this call, but the map still holds the value, so OutArray stays
	// usable at least until the field is replaced or removed.
	return Field.IsValid() && Field->TryGetArray(OutArray);
}

void FJsonObject::SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array)
{
	Values.Add(FieldName, MakeShared<FJsonValueArray>(Array));
}

const TSharedPtr<FJsonObject>& FJsonObject::GetObjectField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	if (Field && Field->IsValid()) return (*Field)->AsObject();
	UE_LOG(LogJson, Error, TEXT("Field %s was not found."), FieldName);
	// The reference comes from AsObject's per-thread slot and not from the temporary, so it
	// outlives this statement. The call logs a type error after the one above.
	return FJsonValueNull().AsObject();
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetObject(OutObject);
}

void FJsonObject::SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& JsonObject)
{
	// An empty pointer is stored as a JSON null, so a value object made here always has an object
	// behind it.
	if (JsonObject.IsValid()) Values.Add(FieldName, MakeShared<FJsonValueObject>(JsonObject));
	else Values.Add(FieldName, MakeShared<FJsonValueNull>());
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace
{
// Builds values straight from the parser's events; the parser itself keeps no tree and does
// not recurse, so the depth limit here is the only bound on nesting.
class FJsonBuilder
{
public:
	using json = nlohmann::json;

	// Made straight as the pointer the tree holds: no count is taken and dropped on the way.
	template <typename ValueType, typename... ArgTypes>
	static TSharedPtr<FJsonValue> Make(ArgTypes&&... Args)
	{
		return TSharedPtr<FJsonValue>(std::shared_ptr<FJsonValue>(std::make_shared<ValueType>(std::forward<ArgTypes>(Args)...)));
	}

	// Set by the value that completes with no array or object open around it.
	TSharedPtr<FJsonValue> Root;
	std::string Error;
	size_t ErrorPosition = std::string::npos;

	// This and the following methods are the event interface nlohmann's parser calls; returning
	// false from one stops the parse.
	bool null() { return Add(Make<FJsonValueNull>()); }
	bool boolean(bool Value) { return Add(Make<FJsonValueBoolean>(Value)); }
	// Integers are kept as doubles, exact only up to 2^53: 9007199254740993 becomes
	// 9007199254740992.
	bool number_integer(json::number_integer_t Value) { return Add(Make<FJsonValueNumber>(static_cast<double>(Value))); }
	bool number_unsigned(json::number_unsigned_t Value) { return Add(Make<FJsonValueNumber>(static_cast<double>(Value))); }
	bool number_float(json::number_float_t Value, const json::string_t&) { return Add(Make<FJsonValueNumber>(Value)); }
	bool string(json::string_t& Value) { return Add(Make<FJsonValueString>(FString::FromUTF8(Value))); }
	// JSON text has no binary values; the parser's interface asks for the method all the same.
	bool binary(json::binary_t&) { return false; }
	bool start_object(std::size_t) { return Open(true); }
	bool key(json::string_t& Key)
	{
		// Waits in the object's frame until its value is complete. A nested object uses a deeper
		// frame, so its keys do not overwrite this one.
		Stack[Depth - 1].Key = FString::FromUTF8(Key);
		return true;
	}
	bool end_object()
	{
		// The fields were gathered first, so the object's map is sized once for all of them.
		FFrame& Frame = Stack[--Depth];
		TSharedPtr<FJsonObject> Object(std::make_shared<FJsonObject>());
		Object->Values.Reserve(Frame.Fields.Num());
		// As SetField does, a repeated key replaces the earlier value.
		for (TPair<FString, TSharedPtr<FJsonValue>>& Field : Frame.Fields) Object->Values.Add(std::move(Field.Key), std::move(Field.Value));
		Frame.Fields.Reset();
		// Depth has already dropped, so Add puts the finished object into the enclosing frame, or
		// makes it the root.
		return Add(Make<FJsonValueObject>(std::move(Object)));
	}
	bool start_array(std::size_t) { return Open(false); }
	bool end_array()
	{
		FFrame& Frame = Stack[--Depth];
		TArray<TSharedPtr<FJsonValue>> Array;
		Array.Reserve(Frame.Elements.Num());
		// Moves the elements one by one, not the array as a whole, so the frame keeps its storage
		// for the next array at this level.
		for (TSharedPtr<FJsonValue>& Element : Frame.Elements) Array.Add(std::move(Element));
		Frame.Elements.Reset();
		return Add(Make<FJsonValueArray>(std::move(Array)));
	}
	bool parse_error(std::size_t Position, const std::string&, const nlohmann::detail::exception& Exception)
	{
		Error = Exception.what();
		// "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> from "parse error".
		const size_t Bracket = Error.find("] ");
		// Cuts the prefix only when the message starts with it; any other text is kept whole.
		if (Error.rfind("[json.exception.", 0) == 0 && Bracket != std::string::npos) Error.erase(0, Bracket + 2);
		ErrorPosition = Position;
		return false;
	}

private:
	// One frame per open array or object. Frames stay for the whole read and keep their
	// gathering arrays, so a level's later objects and arrays reuse what its first one grew.
	struct FFrame
	{
		TArray<TPair<FString, TSharedPtr<FJsonValue>>> Fields;
		TArray<TSharedPtr<FJsonValue>> Elements;
		FString Key;
		bool bIsObject = false;
	};
	// For {"a":[1]}, frame 0 opens and keeps the key "a", frame 1 opens and gathers 1, closing the
	// array moves it into frame 0 under "a", and closing the object makes it the root.
	std::vector<FFrame> Stack;
	// Number of open frames, not the size of Stack, which does not shrink. The innermost open one
	// is Stack[Depth - 1].
	size_t Depth = 0;

	bool Open(bool bIsObject)
	{
		// Exactly MaxDepth levels may be open; the start of one more fails before any frame is
		// touched.
		if (Depth >= static_cast<size_t>(FJsonSerializer::MaxDepth))
		{
			Error = "arrays and objects nest deeper than " + std::to_string(FJsonSerializer::MaxDepth) + " levels";
			return false;
		}
		// Growing the vector may move the frames, so a frame reference must not be kept across an
		// Open. The methods here hold one only within a single event.
		if (Depth == Stack.size()) Stack.emplace_back();
		// A reused frame needs only its kind set, as closing it emptied its gathering arrays.
		Stack[Depth++].bIsObject = bIsObject;
		return true;
	}
	bool Add(TSharedPtr<FJsonValue> Value)
	{
		if (Depth == 0)
		{
			Root = std::move(Value);
			return true;
		}
		FFrame& Frame = Stack[Depth - 1];
		// The key is moved out here; the next key event fills it again.
		if (Frame.bIsObject) Frame.Fields.Emplace(std::move(Frame.Key), std::move(Value));
		else Frame.Elements.Add(std::move(Value));
		return true;
	}
};

TSharedPtr<FJsonValue> Parse(TJsonReader<TCHAR>& Reader)
{
	// One buffer per thread for the UTF-8 text: a large text would otherwise be allocated and
	// freed on every read, and freeing a large block makes the allocator tidy its whole heap.
	constinit thread_local TThreadScratch<std::string> Utf8OfThread;
	std::string& Utf8 = Utf8OfThread.Get();
	// Drops the previous text but keeps the capacity, which is the point of the shared buffer.
	Utf8.clear();
	UE::String::AppendUTF8(Utf8, *Reader.GetText(), Reader.GetText().Len());
	// A destructor, so that the buffer is trimmed on every way out of the function.
	struct FTrim
	{
		std::string& Utf8;
		~FTrim()
		{
			// Above 4 MiB the storage is given back, so one huge text does not stay allocated for
			// the thread's life. The swap is needed because clear() would keep the capacity.
			if (Utf8.capacity() > (SIZE_T(4) << 20)) std::string().swap(Utf8);
		}
	} Trim{Utf8};
	FJsonBuilder Builder;
	bool bOk = false;
	try
	{
		// The last two arguments make the parser refuse text after the value and treat comments as
		// errors.
		bOk = nlohmann::json::sax_parse(Utf8, &Builder, nlohmann::json::input_format_t::json, true, false);
	}
	catch (const std::exception& Exception)
	{
		// An exception leaves bOk false, so it ends as an ordinary failed read with its message on
		// the reader.
		Builder.Error = Exception.what();
	}
	if (bOk && Builder.Root.IsValid())
	{
		// Clears the message an earlier failed read may have left on this reader.
		Reader.SetErrorMessage(FString());
		return std::move(Builder.Root);
	}
	// Makes sure a failed read has some message even when no event supplied one.
	if (Builder.Error.empty()) Builder.Error = "not a JSON value";
	Reader.SetErrorMessage(FString::FromUTF8(Builder.Error));
	return nullptr;
}
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonValue>& OutValue)
{
	// Overwritten in either case: after a failure OutValue is empty.
	OutValue = Parse(Reader.Get());
	return OutValue.IsValid();
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonObject>& OutObject)
{
	// Cleared first, so no failure below leaves the caller with an older object.
	OutObject.Reset();
	const TSharedPtr<FJsonValue> Value = Parse(Reader.Get());
	if (!Value.IsValid()) return false;
	if (Value->Type != EJson::Object)
	{
		// The parse itself succeeded and cleared the message, so this failure has to set its own.
		Reader->SetErrorMessage(FString(TEXT("the root is not an object")));
		return false;
	}
	// Shares ownership of the object, which therefore survives Value going away on return.
	OutObject = Value->AsObject();
	return true;
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray)
{
	OutArray.Reset();
	const TSharedPtr<FJsonValue> Value = Parse(Reader.Get());
	if (!Value.IsValid()) return false;
	if (Value->Type != EJson::Array)
	{
		Reader->SetErrorMessage(FString(TEXT("the root is not an array")));
		return false;
	}
	// Copies the array of pointers, since Value is dropped on return; the elements themselves are
	// shared, not duplicated.
	OutArray = Value->AsArray();
	return true;
}
