#pragma once
// Holds the text for FJsonSerializer::Deserialize and, after it, what went wrong.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

template <class CharType = TCHAR>
class TJsonReader
{
public:
	static_assert(std::is_same_v<CharType, TCHAR>, "JSON is read from engine text");

	explicit TJsonReader(FString InText) : Text(std::move(InText)) {}

	const FString& GetText() const { return Text; }
	// Empty until a read fails; then says where and why.
	const FString& GetErrorMessage() const { return ErrorMessage; }
	void SetErrorMessage(FString Message) { ErrorMessage = std::move(Message); }

private:
	FString Text;
	FString ErrorMessage;
};

template <class CharType = TCHAR>
class TJsonReaderFactory
{
public:
	static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString)
	{
		return MakeShared<TJsonReader<CharType>>(JsonString);
	}
};
