#pragma once
// Materials as components hold them: a base material, and dynamic instances that override
// named parameters of their parent.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UMaterialInterface : public UObject
{
	UCLASS_BODY(UMaterialInterface, UObject, Engine, CLASS_Abstract)

public:
	virtual bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;
	virtual bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const;
	// The material at the root of the instance chain.
	virtual UMaterialInterface* GetBaseMaterial() { return this; }
};

class UMaterial : public UMaterialInterface
{
	UCLASS_BODY(UMaterial, UMaterialInterface, Engine)

public:
	bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
	bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;

	UPROPERTY(ScalarParameterDefaults)
	TMap<FName, float> ScalarParameterDefaults;
	UPROPERTY(VectorParameterDefaults)
	TMap<FName, FLinearColor> VectorParameterDefaults;
};

class UMaterialInstanceDynamic : public UMaterialInterface
{
	UCLASS_BODY(UMaterialInstanceDynamic, UMaterialInterface, Engine)

public:
	static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name = NAME_None);

	void SetScalarParameterValue(FName ParameterName, float Value) { ScalarParameterValues.Add(ParameterName, Value); }
	void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value) { VectorParameterValues.Add(ParameterName, Value); }
	// Own values first, then the parent's.
	bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
	bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
	void ClearParameterValues();
	UMaterialInterface* GetBaseMaterial() override { return Parent ? Parent->GetBaseMaterial() : this; }

	UPROPERTY(Parent)
	TObjectPtr<UMaterialInterface> Parent;
	UPROPERTY(ScalarParameterValues)
	TMap<FName, float> ScalarParameterValues;
	UPROPERTY(VectorParameterValues)
	TMap<FName, FLinearColor> VectorParameterValues;
};
