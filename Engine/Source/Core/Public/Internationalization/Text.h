#pragma once
// FText: display text. A localizable text carries its namespace, key and source string; until
// localization resources are loaded its display string is its source. Copies share one
// immutable record, so passing texts around is cheap and safe across threads.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/Optional.h"
#include "UObject/NameTypes.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace ETextComparisonLevel
{
// Collation strengths. Default is the engine's default: tertiary (letters, accents and case count,
// canonically equivalent spellings and ignorable characters do not).
enum Type { Default, Primary, Secondary, Tertiary, Quaternary, Quinary };
}

class FFormatArgumentValue;
using FFormatOrderedArguments = TArray<FFormatArgumentValue>;

class FText
{
public:
	FText() = default;

	static const FText& GetEmpty();
	static FText FromString(const FString& String);
	static FText FromString(FString&& String);
	static FText FromName(FName Name) { return FromString(Name.ToString()); }
	static FText AsCultureInvariant(const FString& String);
	// What the localized-literal macros make: identity by namespace and key, source as the text.
	static FText AsLocalizable_Advanced(const FString& Namespace, const FString& Key, const FString& Source);

	// Numbers as the default culture ("en") writes them: digit groups of three with ',' and at most
	// three fraction digits, rounded half to even, trailing zeros dropped.
	static FText AsNumber(int64 Value);
	static FText AsNumber(uint64 Value);
	static FText AsNumber(double Value);
	static FText AsNumber(int32 Value) { return AsNumber(static_cast<int64>(Value)); }
	static FText AsNumber(uint32 Value) { return AsNumber(static_cast<uint64>(Value)); }
	static FText AsNumber(float Value) { return AsNumber(static_cast<double>(Value)); }

	// "{0}", "{1}" … are replaced by the arguments; "`" makes the next character literal; an index
	// without an argument stays as written.
	static FText Format(const FText& Pattern, const FFormatOrderedArguments& Arguments);
	template <typename... ArgTypes,
		typename = std::enable_if_t<(std::is_constructible_v<FFormatArgumentValue, ArgTypes&&> && ...)>>
	static FText Format(const FText& Pattern, ArgTypes&&... Args);

	const FString& ToString() const;
	bool IsEmpty() const { return ToString().IsEmpty(); }
	bool IsCultureInvariant() const;
	// Collation equality of the display strings under the current culture.
	bool EqualTo(const FText& Other, ETextComparisonLevel::Type Level = ETextComparisonLevel::Default) const;
	// The same text rather than the same letters: one shared record, or one localization identity.
	bool IdenticalTo(const FText& Other) const;

private:
	friend class FTextInspector;
	struct FData;
	explicit FText(std::shared_ptr<const FData> InData) : Data(std::move(InData)) {}
	std::shared_ptr<const FData> Data;
};

class FFormatArgumentValue
{
public:
	enum class EType : uint8 { Int, UInt, Double, Text };

	FFormatArgumentValue(int32 V) : Type(EType::Int), IntValue(V) {}
	FFormatArgumentValue(int64 V) : Type(EType::Int), IntValue(V) {}
	FFormatArgumentValue(uint32 V) : Type(EType::UInt), UIntValue(V) {}
	FFormatArgumentValue(uint64 V) : Type(EType::UInt), UIntValue(V) {}
	FFormatArgumentValue(float V) : Type(EType::Double), DoubleValue(V) {}
	FFormatArgumentValue(double V) : Type(EType::Double), DoubleValue(V) {}
	FFormatArgumentValue(const FText& V) : Type(EType::Text), TextValue(V) {}
	FFormatArgumentValue(FText&& V) : Type(EType::Text), TextValue(std::move(V)) {}

	EType GetType() const { return Type; }
	// The argument as Format writes it.
	FString ToFormattedString() const;

private:
	EType Type;
	int64 IntValue = 0;
	uint64 UIntValue = 0;
	double DoubleValue = 0;
	FText TextValue;
};

template <typename... ArgTypes, typename>
FText FText::Format(const FText& Pattern, ArgTypes&&... Args)
{
	FFormatOrderedArguments Arguments;
	Arguments.Reserve(sizeof...(ArgTypes));
	(Arguments.Emplace(std::forward<ArgTypes>(Args)), ...);
	return Format(Pattern, Arguments);
}

// Read access to a text's identity, for the localization subsystem and for serialisation.
class FTextInspector
{
public:
	static TOptional<FString> GetNamespace(const FText& Text);
	static TOptional<FString> GetKey(const FText& Text);
	// The source string of a localizable text; the display string of any other.
	static const FString* GetSourceString(const FText& Text);
	static const FString& GetDisplayString(const FText& Text) { return Text.ToString(); }
};

#define NSLOCTEXT(InNamespace, InKey, InTextLiteral) FText::AsLocalizable_Advanced(TEXT(InNamespace), TEXT(InKey), TEXT(InTextLiteral))
// Needs LOCTEXT_NAMESPACE defined as a string literal where it is used.
#define LOCTEXT(InKey, InTextLiteral) FText::AsLocalizable_Advanced(TEXT(LOCTEXT_NAMESPACE), TEXT(InKey), TEXT(InTextLiteral))
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(TEXT(InTextLiteral))

inline FString LexToString(const FText& Text) { return Text.ToString(); }
