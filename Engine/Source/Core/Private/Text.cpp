#include "Internationalization/Text.h"

#include "HAL/ThreadScratch.h"
#include "Internationalization/TextLocalizationResource.h"
#include "TextLocalizationTable.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <unicode/ucol.h>

struct FText::FData
{
	FString Display;
	FString Namespace;
	FString Key;
	// Of the source (Display), so that a loaded translation is shown only for the source it was made for.
	uint32 SourceHash = 0;
	bool bLocalizable = false;
	bool bCultureInvariant = false;
};

namespace
{
const FString& EmptyString()
{
	static const FString* Empty = new FString; // never destroyed: texts may outlive static teardown
	return *Empty;
}

// One collator per thread and strength: ICU collators are not meant for concurrent use.
UCollator* CollatorFor(ETextComparisonLevel::Type Level)
{
	struct FCollators
	{
		UCollator* ByLevel[6] = {};
		~FCollators()
		{
			for (UCollator* C : ByLevel)
				if (C) ucol_close(C);
		}
	};
	constinit thread_local TThreadScratch<FCollators> CollatorsOfThread;
	FCollators& Collators = CollatorsOfThread.Get();
	UCollator*& Slot = Collators.ByLevel[Level];
	if (!Slot)
	{
		UErrorCode Status = U_ZERO_ERROR;
		// The culture stays "en" until the localization subsystem brings culture switching.
		Slot = ucol_open("en", &Status);
		if (U_FAILURE(Status)) { Slot = nullptr; return nullptr; }
		static const UColAttributeValue Strengths[] = {UCOL_TERTIARY, UCOL_PRIMARY, UCOL_SECONDARY, UCOL_TERTIARY, UCOL_QUATERNARY, UCOL_IDENTICAL};
		ucol_setStrength(Slot, Strengths[Level]);
	}
	return Slot;
}

FString GroupDigits(const std::string& Digits, bool bNegative)
{
	std::u16string Out;
	if (bNegative) Out.push_back(u'-');
	const SIZE_T N = Digits.size();
	for (SIZE_T I = 0; I < N; ++I)
	{
		if (I > 0 && (N - I) % 3 == 0) Out.push_back(u',');
		Out.push_back(static_cast<char16_t>(Digits[I]));
	}
	return FString(std::move(Out));
}
}

const FText& FText::GetEmpty()
{
	static const FText* Empty = new FText;
	return *Empty;
}

FText FText::FromString(const FString& String)
{
	auto D = std::make_shared<FData>();
	D->Display = String;
	return FText(std::move(D));
}

FText FText::FromString(FString&& String)
{
	auto D = std::make_shared<FData>();
	D->Display = std::move(String);
	return FText(std::move(D));
}

FText FText::AsCultureInvariant(const FString& String)
{
	auto D = std::make_shared<FData>();
	D->Display = String;
	D->bCultureInvariant = true;
	return FText(std::move(D));
}

FText FText::AsLocalizable_Advanced(const FString& Namespace, const FString& Key, const FString& Source)
{
	auto D = std::make_shared<FData>();
	D->Display = Source;
	D->Namespace = Namespace;
	D->Key = Key;
	D->SourceHash = FTextLocalizationResource::HashString(Source);
	D->bLocalizable = true;
	return FText(std::move(D));
}

FText FText::AsNumber(int64 Value)
{
	const uint64 Magnitude = Value < 0 ? 0 - static_cast<uint64>(Value) : static_cast<uint64>(Value);
	return FromString(GroupDigits(std::to_string(Magnitude), Value < 0));
}

FText FText::AsNumber(uint64 Value) { return FromString(GroupDigits(std::to_string(Value), false)); }

FText FText::AsNumber(double Value)
{
	if (std::isnan(Value)) return FromString(FString(TEXT("NaN")));
	if (std::isinf(Value)) return FromString(FString(Value < 0 ? TEXT("-\u221E") : TEXT("\u221E")));
	// Three fraction digits at most, the halfway case to even, as the culture's default format does.
	// Beyond 1e15 a double has no fraction digits left to show (and scaling could overflow).
	const bool bWhole = std::fabs(Value) >= 1e15;
	const double Scaled = bWhole ? std::fabs(Value) * 1000.0 : std::nearbyint(std::fabs(Value) * 1000.0); // ties to even
	char Buf[400];
	if (bWhole) std::snprintf(Buf, sizeof Buf, "%.0f000", std::fabs(Value));
	else std::snprintf(Buf, sizeof Buf, "%.0f", Scaled);
	std::string All(Buf);
	if (All.size() < 4) All.insert(0, 4 - All.size(), '0');
	std::string Integral = All.substr(0, All.size() - 3);
	std::string Fraction = All.substr(All.size() - 3);
	while (!Fraction.empty() && Fraction.back() == '0') Fraction.pop_back();
	const bool bNegative = Value < 0 && Scaled != 0;
	FString Result = GroupDigits(Integral, bNegative);
	if (!Fraction.empty())
	{
		Result += TEXT(".");
		Result += FString(Fraction);
	}
	return FromString(std::move(Result));
}

FText FText::Format(const FText& Pattern, const FFormatOrderedArguments& Arguments)
{
	const FString& P = Pattern.ToString();
	std::u16string Out;
	Out.reserve(static_cast<SIZE_T>(P.Len()));
	const int32 N = P.Len();
	for (int32 I = 0; I < N; ++I)
	{
		const TCHAR C = P[I];
		if (C == u'`' && I + 1 < N)
		{
			Out.push_back(P[++I]);
			continue;
		}
		if (C == u'{')
		{
			int32 J = I + 1;
			int64 Index = 0;
			while (J < N && P[J] >= u'0' && P[J] <= u'9' && Index <= INT32_MAX) Index = Index * 10 + (P[J++] - u'0');
			if (J > I + 1 && J < N && P[J] == u'}')
			{
				if (Index < Arguments.Num())
					Out += Arguments[static_cast<int32>(Index)].ToFormattedString().GetStdString();
				else
					Out.append(P.GetStdString(), static_cast<SIZE_T>(I), static_cast<SIZE_T>(J - I + 1));
				I = J;
				continue;
			}
		}
		Out.push_back(C);
	}
	return FromString(FString(std::move(Out)));
}

const FString& FText::ToString() const
{
	if (!Data) return EmptyString();
	if (Data->bLocalizable)
		if (const FString* Localized = UE::Text::Private::FindDisplayString(Data->Namespace, Data->Key, Data->SourceHash)) return *Localized;
	return Data->Display;
}

bool FText::IsCultureInvariant() const { return Data && Data->bCultureInvariant; }

bool FText::EqualTo(const FText& Other, ETextComparisonLevel::Type Level) const
{
	const FString& A = ToString();
	const FString& B = Other.ToString();
	if (A.Equals(B, ESearchCase::CaseSensitive)) return true;
	UCollator* Collator = CollatorFor(Level);
	if (!Collator) return false;
	return ucol_strcoll(Collator, reinterpret_cast<const UChar*>(*A), A.Len(), reinterpret_cast<const UChar*>(*B), B.Len()) == UCOL_EQUAL;
}

bool FText::IdenticalTo(const FText& Other) const
{
	if (Data == Other.Data) return true;
	// A default text is identical to another plain empty text, never to a keyed one.
	if (!Data) return !Other.Data->bLocalizable && Other.IsEmpty();
	if (!Other.Data) return !Data->bLocalizable && IsEmpty();
	return Data->bLocalizable && Other.Data->bLocalizable &&
		Data->Namespace.Equals(Other.Data->Namespace, ESearchCase::CaseSensitive) &&
		Data->Key.Equals(Other.Data->Key, ESearchCase::CaseSensitive) &&
		Data->Display.Equals(Other.Data->Display, ESearchCase::CaseSensitive);
}

FString FFormatArgumentValue::ToFormattedString() const
{
	switch (Type)
	{
	case EType::Int: return FText::AsNumber(IntValue).ToString();
	case EType::UInt: return FText::AsNumber(UIntValue).ToString();
	case EType::Double: return FText::AsNumber(DoubleValue).ToString();
	case EType::Text: return TextValue.ToString();
	}
	return FString();
}

TOptional<FString> FTextInspector::GetNamespace(const FText& Text)
{
	if (Text.Data && Text.Data->bLocalizable) return Text.Data->Namespace;
	return TOptional<FString>();
}

TOptional<FString> FTextInspector::GetKey(const FText& Text)
{
	if (Text.Data && Text.Data->bLocalizable) return Text.Data->Key;
	return TOptional<FString>();
}

const FString* FTextInspector::GetSourceString(const FText& Text) { return Text.Data ? &Text.Data->Display : &EmptyString(); }
