#pragma once
// Reads struct text as configuration files write it:
//   (A=1,B="x",C=(X=1,Y=2),D=("/Game/Maps/A.A"))
// into a tree of values. A value is
//   - a group "( ... )" of fields, each "Name=Value" or a bare value (arrays, map pairs);
//   - a quoted string (quotes removed; \" \\ \n \r \t unescaped);
//   - plain text up to the next ',' or ')' at its own level, kept as written without
//     surrounding blanks: numbers, names, paths, or NSLOCTEXT("ns","key","text").
// What the values mean is the reader's business (the settings loader of the object system);
// this only checks the shape and reports where it breaks.
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

struct FStructTextField;

class FStructTextValue
{
public:
	enum class EKind : uint8 { Text, Quoted, Group };

	// Copies and moves are defined below FStructTextField: the array of fields needs its element
	// type whole before the compiler looks at how to copy it.
	FStructTextValue() = default;
	FStructTextValue(const FStructTextValue& Other);
	FStructTextValue(FStructTextValue&& Other);
	FStructTextValue& operator=(const FStructTextValue& Other);
	FStructTextValue& operator=(FStructTextValue&& Other);
	~FStructTextValue();

	EKind GetKind() const { return Kind; }
	bool IsGroup() const { return Kind == EKind::Group; }
	bool IsQuoted() const { return Kind == EKind::Quoted; }
	// The text of a Text or Quoted value; empty for a group.
	const FString& GetText() const { return Text; }

	// A group's fields in order; a bare value has an empty name.
	const TArray<FStructTextField>& GetFields() const { return Fields; }
	int32 Num() const { return Fields.Num(); }
	const FStructTextValue& operator[](int32 Index) const;
	// The first field of that name, ignoring case; null when there is none or this is no group.
	CORE_API const FStructTextValue* FindField(const TCHAR* Name) const;

private:
	friend class FStructTextReaderImpl;
	EKind Kind = EKind::Text;
	FString Text;
	TArray<FStructTextField> Fields;
};

struct FStructTextField
{
	FString Name;
	FStructTextValue Value;
};

inline FStructTextValue::FStructTextValue(const FStructTextValue& Other) = default;
inline FStructTextValue::FStructTextValue(FStructTextValue&& Other) = default;
inline FStructTextValue& FStructTextValue::operator=(const FStructTextValue& Other) = default;
inline FStructTextValue& FStructTextValue::operator=(FStructTextValue&& Other) = default;
inline FStructTextValue::~FStructTextValue() = default;

inline const FStructTextValue& FStructTextValue::operator[](int32 Index) const { return Fields[Index].Value; }

struct FStructText
{
	// The whole text must be one value (blanks around it allowed). On failure returns false,
	// leaves OutValue as it was and, when asked, says what is wrong and at which character.
	CORE_API static bool Parse(const FString& Text, FStructTextValue& OutValue, FString* OutError = nullptr);
	// Reads one value starting at InOutPosition and moves it past the value; the rest of the
	// text is left for the caller.
	CORE_API static bool ParseValue(const FString& Text, int32& InOutPosition, FStructTextValue& OutValue, FString* OutError = nullptr);
	// Nested groups deeper than this are refused rather than risking the stack.
	static constexpr int32 MaxDepth = 64;
};
