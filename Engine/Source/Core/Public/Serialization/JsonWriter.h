#pragma once
// Writes JSON text into an FString.
//
// The pretty layout (the default) puts each object field and each array element on a line of its
// own, indented with one tab per level, with "key": value. An object that is a field's value opens
// on the line after its key, as the engine writes it; an array opens on its key's line. Empty
// arrays are [], empty objects an opening and a closing brace on lines of their own. Lines end
// with LF; there is no line break after the last brace.
//
//	{
//		"version": 1,
//		"blocks":
//		{
//			"Basic":
//			{
//				"version": 3
//			}
//		},
//		"ips": [
//			"10.0.0.1",
//			"10.0.0.2"
//		],
//		"candidates": []
//	}
//
// Calls that would make malformed JSON (a keyed value inside an array, an end that does not
// match) are not written; Close then reports false.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonTypes.h"
#include "Templates/SharedPointer.h"

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter
{
public:
	static_assert(std::is_same_v<CharType, TCHAR>, "JSON is written as engine text");

	TJsonWriter(FString* const InStream, int32 InitialIndentLevel) : Stream(InStream), IndentLevel(InitialIndentLevel) {}

	static TSharedRef<TJsonWriter> Create(FString* const InStream, int32 InitialIndentLevel = 0)
	{
		return MakeShared<TJsonWriter>(InStream, InitialIndentLevel);
	}

	void WriteObjectStart()
	{
		if (!CanWriteWithoutIdentifier()) return;
		StartElement();
		OpenContainer(u'{', EJson::Object, EJsonToken::CurlyOpen);
	}
	void WriteObjectStart(const FString& Identifier)
	{
		if (!CanWriteWithIdentifier()) return;
		WriteIdentifier(Identifier);
		PrintPolicy::WriteLineTerminator(*Stream);
		PrintPolicy::WriteTabs(*Stream, IndentLevel);
		OpenContainer(u'{', EJson::Object, EJsonToken::CurlyOpen);
	}
	void WriteObjectEnd()
	{
		if (Stack.IsEmpty() || Stack.Top() != EJson::Object) { bError = true; return; }
		PrintPolicy::WriteLineTerminator(*Stream);
		--IndentLevel;
		PrintPolicy::WriteTabs(*Stream, IndentLevel);
		PrintPolicy::WriteChar(*Stream, u'}');
		Stack.Pop();
		PreviousTokenWritten = EJsonToken::CurlyClose;
	}

	void WriteArrayStart()
	{
		if (!CanWriteWithoutIdentifier()) return;
		StartElement();
		OpenContainer(u'[', EJson::Array, EJsonToken::SquareOpen);
	}
	void WriteArrayStart(const FString& Identifier)
	{
		if (!CanWriteWithIdentifier()) return;
		WriteIdentifier(Identifier);
		PrintPolicy::WriteSpace(*Stream);
		OpenContainer(u'[', EJson::Array, EJsonToken::SquareOpen);
	}
	void WriteArrayEnd()
	{
		if (Stack.IsEmpty() || Stack.Top() != EJson::Array) { bError = true; return; }
		--IndentLevel;
		if (PreviousTokenWritten != EJsonToken::SquareOpen)
		{
			PrintPolicy::WriteLineTerminator(*Stream);
			PrintPolicy::WriteTabs(*Stream, IndentLevel);
		}
		PrintPolicy::WriteChar(*Stream, u']');
		Stack.Pop();
		PreviousTokenWritten = EJsonToken::SquareClose;
	}

	void WriteValue(const FString& Value) { WriteElement([&] { return WriteStringOnly(Value); }); }
	void WriteValue(const TCHAR* Value) { WriteValue(FString(Value)); }
	void WriteValue(bool Value) { WriteElement([&] { return WriteBoolOnly(Value); }); }
	void WriteValue(double Value) { WriteElement([&] { return WriteNumberOnly(Value); }); }
	void WriteValue(float Value) { WriteValue(static_cast<double>(Value)); }
	void WriteValue(int32 Value) { WriteValue(static_cast<int64>(Value)); }
	void WriteValue(uint32 Value) { WriteValue(static_cast<int64>(Value)); }
	void WriteValue(int64 Value) { WriteElement([&] { return WriteIntegerOnly(Value); }); }
	void WriteNull() { WriteElement([&] { return WriteNullOnly(); }); }

	void WriteValue(const FString& Identifier, const FString& Value) { WriteField(Identifier, [&] { return WriteStringOnly(Value); }); }
	void WriteValue(const FString& Identifier, const TCHAR* Value) { WriteValue(Identifier, FString(Value)); }
	void WriteValue(const FString& Identifier, bool Value) { WriteField(Identifier, [&] { return WriteBoolOnly(Value); }); }
	void WriteValue(const FString& Identifier, double Value) { WriteField(Identifier, [&] { return WriteNumberOnly(Value); }); }
	void WriteValue(const FString& Identifier, float Value) { WriteValue(Identifier, static_cast<double>(Value)); }
	void WriteValue(const FString& Identifier, int32 Value) { WriteValue(Identifier, static_cast<int64>(Value)); }
	void WriteValue(const FString& Identifier, uint32 Value) { WriteValue(Identifier, static_cast<int64>(Value)); }
	void WriteValue(const FString& Identifier, int64 Value) { WriteField(Identifier, [&] { return WriteIntegerOnly(Value); }); }
	void WriteNull(const FString& Identifier) { WriteField(Identifier, [&] { return WriteNullOnly(); }); }

	// True when what was written is one complete JSON value.
	bool Close() { return !bError && Stack.IsEmpty() && PreviousTokenWritten != EJsonToken::None; }

private:
	bool CanWriteWithoutIdentifier()
	{
		const bool bOk = Stack.IsEmpty() ? PreviousTokenWritten == EJsonToken::None : Stack.Top() == EJson::Array;
		if (!bOk) bError = true;
		return bOk;
	}
	bool CanWriteWithIdentifier()
	{
		const bool bOk = !Stack.IsEmpty() && Stack.Top() == EJson::Object;
		if (!bOk) bError = true;
		return bOk;
	}
	void WriteCommaIfNeeded()
	{
		if (PreviousTokenWritten != EJsonToken::CurlyOpen && PreviousTokenWritten != EJsonToken::SquareOpen
			&& PreviousTokenWritten != EJsonToken::None)
		{
			PrintPolicy::WriteChar(*Stream, u',');
		}
	}
	// An array element or the root: after a comma, on a line of its own.
	void StartElement()
	{
		if (PreviousTokenWritten == EJsonToken::None) return;
		WriteCommaIfNeeded();
		PrintPolicy::WriteLineTerminator(*Stream);
		PrintPolicy::WriteTabs(*Stream, IndentLevel);
	}
	void WriteIdentifier(const FString& Identifier)
	{
		if constexpr (PrintPolicy::bPretty)
		{
			// The comma, the line break and the indent in one append: a store writes a field
			// per line, hundreds of thousands of them.
			static constexpr TCHAR Lead[] = u",\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
			constexpr int32 MostTabs = static_cast<int32>(sizeof(Lead) / sizeof(TCHAR)) - 3;
			const bool bComma = PreviousTokenWritten != EJsonToken::CurlyOpen && PreviousTokenWritten != EJsonToken::SquareOpen
				&& PreviousTokenWritten != EJsonToken::None;
			const int32 Tabs = IndentLevel < 0 ? 0 : IndentLevel;
			if (Tabs <= MostTabs)
			{
				Stream->GetStdString().append(Lead + (bComma ? 0 : 1), static_cast<size_t>((bComma ? 2 : 1) + Tabs));
			}
			else
			{
				WriteCommaIfNeeded();
				PrintPolicy::WriteLineTerminator(*Stream);
				PrintPolicy::WriteTabs(*Stream, IndentLevel);
			}
		}
		else
		{
			WriteCommaIfNeeded();
		}
		UE::Json::AppendQuoted(*Stream, Identifier);
		PrintPolicy::WriteChar(*Stream, u':');
	}
	void OpenContainer(TCHAR Bracket, EJson Kind, EJsonToken Token)
	{
		PrintPolicy::WriteChar(*Stream, Bracket);
		++IndentLevel;
		Stack.Push(Kind);
		PreviousTokenWritten = Token;
	}
	template <typename FWrite>
	void WriteElement(FWrite Write)
	{
		if (!CanWriteWithoutIdentifier()) return;
		StartElement();
		PreviousTokenWritten = Write();
	}
	template <typename FWrite>
	void WriteField(const FString& Identifier, FWrite Write)
	{
		if (!CanWriteWithIdentifier()) return;
		WriteIdentifier(Identifier);
		PrintPolicy::WriteSpace(*Stream);
		PreviousTokenWritten = Write();
	}

	EJsonToken WriteStringOnly(const FString& Value) { UE::Json::AppendQuoted(*Stream, Value); return EJsonToken::String; }
	EJsonToken WriteBoolOnly(bool Value) { PrintPolicy::WriteString(*Stream, Value ? FString(TEXT("true")) : FString(TEXT("false"))); return Value ? EJsonToken::True : EJsonToken::False; }
	EJsonToken WriteNumberOnly(double Value) { UE::Json::AppendNumber(*Stream, Value); return EJsonToken::Number; }
	EJsonToken WriteIntegerOnly(int64 Value) { PrintPolicy::WriteString(*Stream, FString::Printf(TEXT("%lld"), static_cast<long long>(Value))); return EJsonToken::Number; }
	EJsonToken WriteNullOnly() { PrintPolicy::WriteString(*Stream, FString(TEXT("null"))); return EJsonToken::Null; }

	FString* Stream;
	TArray<EJson> Stack;
	EJsonToken PreviousTokenWritten = EJsonToken::None;
	int32 IndentLevel = 0;
	bool bError = false;
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriterFactory
{
public:
	static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* const Stream, int32 InitialIndent = 0)
	{
		return TJsonWriter<CharType, PrintPolicy>::Create(Stream, InitialIndent);
	}
};
