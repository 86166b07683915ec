#pragma once
// Materials as components hold them: a base material, and dynamic instances that override
// named parameters of their parent.
#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "Misc/Guid.h"
#include "UObject/Object.h"

// Names a parameter of a material.
struct FMaterialParameterInfo
{
	FName Name;

	FMaterialParameterInfo() = default;
	FMaterialParameterInfo(FName InName) : Name(InName) {}
	friend bool operator==(const FMaterialParameterInfo& A, const FMaterialParameterInfo& B) { return A.Name == B.Name; }
};

class UMaterialInterface : public UObject
{
	UCLASS_BODY(UMaterialInterface, UObject, Engine, CLASS_Abstract)

public:
	virtual bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;
	virtual bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const;
	// The parameters the material declares, one entry (and id) each; an instance declares its
	// base material's.
	virtual void GetAllScalarParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const;
	virtual void GetAllTextureParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const;
	// The material at the root of the instance chain.
	virtual UMaterialInterface* GetBaseMaterial() { return this; }
};

class UMaterial : public UMaterialInterface
{
	UCLASS_BODY(UMaterial, UMaterialInterface, Engine)

public:
	bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
	bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
	void GetAllScalarParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const override;
	void GetAllTextureParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const override;

	UPROPERTY(TextureParameterDefaults)
	TMap<FName, TObjectPtr<UTexture>> TextureParameterDefaults;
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
	void GetAllScalarParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const override;
	void GetAllTextureParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const override;
	UMaterialInterface* GetBaseMaterial() override { return Parent ? Parent->GetBaseMaterial() : this; }

	UPROPERTY(Parent)
	TObjectPtr<UMaterialInterface> Parent;
	UPROPERTY(ScalarParameterValues)
	TMap<FName, float> ScalarParameterValues;
	UPROPERTY(VectorParameterValues)
	TMap<FName, FLinearColor> VectorParameterValues;
};
