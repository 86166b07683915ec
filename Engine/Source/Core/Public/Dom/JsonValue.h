#pragma once
// A JSON value. Readers convert where the engine's do: a number or bool reads as text, a numeric
// string or a bool as a number, a number or string as a bool. Arrays and objects convert to
// nothing; As... on a wrong type logs an error and gives an empty value.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Serialization/JsonTypes.h"
#include "Templates/SharedPointer.h"

#include <utility>

class FJsonObject;

class FJsonValue
{
public:
	virtual ~FJsonValue() = default;

	EJson Type = EJson::None;

	CORE_API double AsNumber() const;
	CORE_API FString AsString() const;
	CORE_API bool AsBool() const;
	CORE_API const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
	CORE_API const TSharedPtr<FJsonObject>& AsObject() const;

	virtual bool TryGetNumber(double&) const { return false; }
	virtual bool TryGetString(FString&) const { return false; }
	virtual bool TryGetBool(bool&) const { return false; }
	virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*&) const { return false; }
	virtual bool TryGetObject(const TSharedPtr<FJsonObject>*&) const { return false; }
	CORE_API bool TryGetNumber(float& OutNumber) const;
	// Integers round half away from zero and fail outside the type's range.
	CORE_API bool TryGetNumber(int32& OutNumber) const;
	CORE_API bool TryGetNumber(uint32& OutNumber) const;
	CORE_API bool TryGetNumber(int64& OutNumber) const;
	CORE_API bool TryGetNumber(uint64& OutNumber) const;

	bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }
	// Deep comparison; object fields compare regardless of order.
	CORE_API static bool CompareEqual(const FJsonValue& Lhs, const FJsonValue& Rhs);

protected:
	virtual FString GetType() const = 0;
};

class FJsonValueString : public FJsonValue
{
public:
	explicit FJsonValueString(FString InValue) : Value(std::move(InValue)) { Type = EJson::String; }
	CORE_API bool TryGetString(FString& OutString) const override;
	CORE_API bool TryGetNumber(double& OutDouble) const override;
	CORE_API bool TryGetBool(bool& OutBool) const override;
	using FJsonValue::TryGetNumber;

protected:
	FString GetType() const override { return TEXT("String"); }
	FString Value;
};

class FJsonValueNumber : public FJsonValue
{
public:
	explicit FJsonValueNumber(double InValue) : Value(InValue) { Type = EJson::Number; }
	CORE_API bool TryGetNumber(double& OutDouble) const override;
	CORE_API bool TryGetString(FString& OutString) const override;
	CORE_API bool TryGetBool(bool& OutBool) const override;
	using FJsonValue::TryGetNumber;

protected:
	FString GetType() const override { return TEXT("Number"); }
	double Value;
};

class FJsonValueBoolean : public FJsonValue
{
public:
	explicit FJsonValueBoolean(bool InValue) : Value(InValue) { Type = EJson::Boolean; }
	CORE_API bool TryGetNumber(double& OutDouble) const override;
	CORE_API bool TryGetString(FString& OutString) const override;
	CORE_API bool TryGetBool(bool& OutBool) const override;
	using FJsonValue::TryGetNumber;

protected:
	FString GetType() const override { return TEXT("Boolean"); }
	bool Value;
};

class FJsonValueArray : public FJsonValue
{
public:
	explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>> InValue) : Value(std::move(InValue)) { Type = EJson::Array; }
	CORE_API bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override;

protected:
	FString GetType() const override { return TEXT("Array"); }
	TArray<TSharedPtr<FJsonValue>> Value;
};

class FJsonValueObject : public FJsonValue
{
public:
	explicit FJsonValueObject(TSharedPtr<FJsonObject> InValue) : Value(std::move(InValue)) { Type = EJson::Object; }
	CORE_API bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override;

protected:
	FString GetType() const override { return TEXT("Object"); }
	TSharedPtr<FJsonObject> Value;
};

class FJsonValueNull : public FJsonValue
{
public:
	FJsonValueNull() { Type = EJson::Null; }

protected:
	FString GetType() const override { return TEXT("Null"); }
};
