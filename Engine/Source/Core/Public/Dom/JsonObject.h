#pragma once
// A JSON object: fields in the order they were added (a repeated name replaces the value where it
// stands). Names are matched without regard to case, as the engine's string maps do.
// Get...Field on a missing field logs an error and gives an empty value; TryGet... returns false.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Dom/JsonValue.h"
#include "Templates/SharedPointer.h"

class FJsonObject
{
public:
	TMap<FString, TSharedPtr<FJsonValue>> Values;

	// The field when it exists and, unless JsonType is EJson::None, has that type; else an
	// error is logged and a null value returned (never an empty pointer).
	template <EJson JsonType>
	TSharedPtr<FJsonValue> GetField(const FString& FieldName) const
	{
		return GetTypedField(FieldName, JsonType);
	}
	// The field, or an empty pointer.
	CORE_API TSharedPtr<FJsonValue> TryGetField(const FString& FieldName) const;
	CORE_API bool HasField(const FString& FieldName) const;
	template <EJson JsonType>
	bool HasTypedField(const FString& FieldName) const
	{
		const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
		return Field.IsValid() && Field->Type == JsonType;
	}
	CORE_API void SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value);
	CORE_API void RemoveField(const FString& FieldName);

	CORE_API double GetNumberField(const FString& FieldName) const;
	// Truncates, as a cast of the number does.
	CORE_API int32 GetIntegerField(const FString& FieldName) const;
	CORE_API bool TryGetNumberField(const FString& FieldName, double& OutNumber) const;
	CORE_API bool TryGetNumberField(const FString& FieldName, float& OutNumber) const;
	CORE_API bool TryGetNumberField(const FString& FieldName, int32& OutNumber) const;
	CORE_API bool TryGetNumberField(const FString& FieldName, uint32& OutNumber) const;
	CORE_API bool TryGetNumberField(const FString& FieldName, int64& OutNumber) const;
	CORE_API bool TryGetNumberField(const FString& FieldName, uint64& OutNumber) const;
	CORE_API void SetNumberField(const FString& FieldName, double Number);

	CORE_API FString GetStringField(const FString& FieldName) const;
	CORE_API bool TryGetStringField(const FString& FieldName, FString& OutString) const;
	CORE_API bool TryGetStringArrayField(const FString& FieldName, TArray<FString>& OutArray) const;
	CORE_API void SetStringField(const FString& FieldName, const FString& StringValue);

	CORE_API bool GetBoolField(const FString& FieldName) const;
	CORE_API bool TryGetBoolField(const FString& FieldName, bool& OutBool) const;
	CORE_API void SetBoolField(const FString& FieldName, bool InValue);

	CORE_API const TArray<TSharedPtr<FJsonValue>>& GetArrayField(const FString& FieldName) const;
	CORE_API bool TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
	CORE_API void SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array);

	CORE_API const TSharedPtr<FJsonObject>& GetObjectField(const FString& FieldName) const;
	CORE_API bool TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const;
	CORE_API void SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& JsonObject);

private:
	CORE_API TSharedPtr<FJsonValue> GetTypedField(const FString& FieldName, EJson JsonType) const;
};
