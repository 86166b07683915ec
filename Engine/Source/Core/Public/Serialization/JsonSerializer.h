#pragma once
// Reads JSON text into values and writes values as JSON text.
//
// Reading takes any white space, LF or CRLF line ends and any Unicode text (a file's encoding is
// settled when it is loaded); every number becomes a double. Text that is not one well-formed
// JSON value, or nests arrays and objects deeper than MaxDepth, fails with the reader's error
// message set and leaves the output empty.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"
#include "Templates/SharedPointer.h"

class FJsonSerializer
{
public:
	static constexpr int32 MaxDepth = 512;

	// The root must be an object.
	CORE_API static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonObject>& OutObject);
	// The root must be an array.
	CORE_API static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray);
	// Any value at the root.
	CORE_API static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonValue>& OutValue);

	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedRef<FJsonObject>& Object, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		WriteObject(Object.Get(), nullptr, Writer.Get());
		return !bCloseWriter || Writer->Close();
	}
	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedPtr<FJsonObject>& Object, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		return Object.IsValid() && Serialize(Object.ToSharedRef(), Writer, bCloseWriter);
	}
	template <class CharType, class PrintPolicy>
	static bool Serialize(const TArray<TSharedPtr<FJsonValue>>& Array, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		WriteArray(Array, nullptr, Writer.Get());
		return !bCloseWriter || Writer->Close();
	}
	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedPtr<FJsonValue>& Value, const FString& Identifier, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer,
		bool bCloseWriter = true)
	{
		WriteValue(Value, Identifier.IsEmpty() ? nullptr : &Identifier, Writer.Get());
		return !bCloseWriter || Writer->Close();
	}

private:
	template <class WriterType>
	static void WriteObject(const FJsonObject& Object, const FString* Identifier, WriterType& Writer)
	{
		if (Identifier) Writer.WriteObjectStart(*Identifier);
		else Writer.WriteObjectStart();
		for (const auto& Pair : Object.Values) WriteValue(Pair.Value, &Pair.Key, Writer);
		Writer.WriteObjectEnd();
	}
	template <class WriterType>
	static void WriteArray(const TArray<TSharedPtr<FJsonValue>>& Array, const FString* Identifier, WriterType& Writer)
	{
		if (Identifier) Writer.WriteArrayStart(*Identifier);
		else Writer.WriteArrayStart();
		for (const TSharedPtr<FJsonValue>& Element : Array) WriteValue(Element, nullptr, Writer);
		Writer.WriteArrayEnd();
	}
	// An empty pointer is written as null.
	template <class WriterType>
	static void WriteValue(const TSharedPtr<FJsonValue>& Value, const FString* Identifier, WriterType& Writer)
	{
		const EJson Type = Value.IsValid() ? Value->Type : EJson::Null;
		switch (Type)
		{
		case EJson::String:
			if (Identifier) Writer.WriteValue(*Identifier, Value->AsString());
			else Writer.WriteValue(Value->AsString());
			break;
		case EJson::Number:
			if (Identifier) Writer.WriteValue(*Identifier, Value->AsNumber());
			else Writer.WriteValue(Value->AsNumber());
			break;
		case EJson::Boolean:
			if (Identifier) Writer.WriteValue(*Identifier, Value->AsBool());
			else Writer.WriteValue(Value->AsBool());
			break;
		case EJson::Array:
			WriteArray(Value->AsArray(), Identifier, Writer);
			break;
		case EJson::Object:
		{
			const TSharedPtr<FJsonObject>* Object = nullptr;
			if (Value->TryGetObject(Object) && Object->IsValid()) WriteObject(**Object, Identifier, Writer);
			else if (Identifier) Writer.WriteNull(*Identifier);
			else Writer.WriteNull();
			break;
		}
		default:
			if (Identifier) Writer.WriteNull(*Identifier);
			else Writer.WriteNull();
			break;
		}
	}
};
