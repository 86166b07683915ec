#pragma once
// Materials as components hold them: a base material, and dynamic instances that override
// parameters of their parent. Each has a render proxy through which the render thread reads
// the values; changes reach the proxy by render commands.
#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "MaterialShared.h"
#include "UObject/Object.h"

class UMaterial;
class UTexture;
class FMaterialRenderProxy;

class UMaterialInterface : public UObject
{
	UCLASS_BODY(UMaterialInterface, UObject, Engine, CLASS_Abstract)

public:
	virtual bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;
	virtual bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const;
	virtual bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const;
	// By parameter info: only global parameters exist here, so the name decides.
	bool GetScalarParameterValue(const FMaterialParameterInfo& Info, float& OutValue) const { return GetScalarParameterValue(Info.Name, OutValue); }
	bool GetVectorParameterValue(const FMaterialParameterInfo& Info, FLinearColor& OutValue) const { return GetVectorParameterValue(Info.Name, OutValue); }
	bool GetTextureParameterValue(const FMaterialParameterInfo& Info, UTexture*& OutValue) const { return GetTextureParameterValue(Info.Name, OutValue); }
	// The parameters of the base material, in the order they were declared.
	void GetAllScalarParameterInfo(TArray<FMaterialParameterInfo>& OutInfo, TArray<FGuid>& OutIds) const;
	void GetAllVectorParameterInfo(TArray<FMaterialParameterInfo>& OutInfo, TArray<FGuid>& OutIds) const;
	void GetAllTextureParameterInfo(TArray<FMaterialParameterInfo>& OutInfo, TArray<FGuid>& OutIds) const;
	// Every texture a draw with this material reads, each once: the texture parameters' current
	// values, then the textures the base material samples directly. There is one quality and
	// one feature level here, so those arguments choose nothing.
	void GetUsedTextures(TArray<UTexture*>& OutTextures, EMaterialQualityLevel::Type QualityLevel, bool bAllQualityLevels,
		ERHIFeatureLevel::Type FeatureLevel, bool bAllFeatureLevels) const;

	// The material at the root of the instance chain.
	virtual UMaterialInterface* GetBaseMaterial() { return this; }
	virtual UMaterial* GetMaterial();
	const UMaterial* GetMaterial() const { return const_cast<UMaterialInterface*>(this)->GetMaterial(); }
	virtual FMaterialRenderProxy* GetRenderProxy() const { return nullptr; }
	// The render-thread material of the base material (its shading and shaders).
	const FMaterial* GetMaterialResource(ERHIFeatureLevel::Type FeatureLevel = ERHIFeatureLevel::SM5) const;

	EBlendMode GetBlendMode() const;
	bool IsTwoSided() const;
	FMaterialShadingModelField GetShadingModels() const;
};

class UMaterial : public UMaterialInterface
{
	UCLASS_BODY(UMaterial, UMaterialInterface, Engine)

public:
	UMaterial();

	UPROPERTY(MaterialDomain)
	EMaterialDomain MaterialDomain = MD_Surface;
	UPROPERTY(BlendMode)
	EBlendMode BlendMode = BLEND_Opaque;
	UPROPERTY(ShadingModel)
	EMaterialShadingModel ShadingModel = MSM_DefaultLit;
	UPROPERTY(TwoSided)
	bool TwoSided = false;
	UPROPERTY(bDisableDepthTest)
	bool bDisableDepthTest = false;
	UPROPERTY(Wireframe)
	bool Wireframe = false;
	UPROPERTY(OpacityMaskClipValue)
	float OpacityMaskClipValue = 0.3333f;
	// The registered function that computes the material (IMPLEMENT_MATERIAL_FUNCTION); none
	// means the default: the "Color" parameter times the vertex colour times "Texture".
	UPROPERTY(MaterialFunction)
	FName MaterialFunction;
	UPROPERTY(ScalarParameterDefaults)
	TMap<FName, float> ScalarParameterDefaults;
	UPROPERTY(VectorParameterDefaults)
	TMap<FName, FLinearColor> VectorParameterDefaults;
	UPROPERTY(TextureParameterDefaults)
	TMap<FName, TObjectPtr<UTexture>> TextureParameterDefaults;
	// Textures the material samples as fixed inputs rather than through a parameter.
	UPROPERTY(ReferencedTextures)
	TArray<TObjectPtr<UTexture>> ReferencedTextures;
	// Several shading models at once; empty means ShadingModel alone.
	FMaterialShadingModelField ShadingModels;

	bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
	bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
	bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const override;
	UMaterial* GetMaterial() override { return this; }
	FMaterialRenderProxy* GetRenderProxy() const override;
	FMaterialShadingModelField GetShadingModelsField() const;

	// Remakes the render-thread material and proxy values after properties changed.
	void PostEditChange();
	void PostLoad() override;
	const FMaterial* GetRenderMaterial() const { return RenderMaterial; }

	static UMaterial* GetDefaultMaterial(EMaterialDomain Domain);
	static UMaterial* GetDefaultWireframeMaterial();

protected:
	void BeginDestroy() override;

private:
	void UpdateRenderState();
	FMaterial* RenderMaterial = nullptr;
	mutable FMaterialRenderProxy* Proxy = nullptr;
};

struct FScalarParameterValue
{
	FMaterialParameterInfo ParameterInfo;
	float ParameterValue = 0.f;
};
struct FVectorParameterValue
{
	FMaterialParameterInfo ParameterInfo;
	FLinearColor ParameterValue = FLinearColor::Black;
};
struct FTextureParameterValue
{
	FMaterialParameterInfo ParameterInfo;
	UTexture* ParameterValue = nullptr;
};

class UMaterialInstanceDynamic : public UMaterialInterface
{
	UCLASS_BODY(UMaterialInstanceDynamic, UMaterialInterface, Engine)

public:
	static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name = NAME_None);

	void SetScalarParameterValue(FName ParameterName, float Value);
	void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value);
	void SetTextureParameterValue(FName ParameterName, UTexture* Value);
	// Index access for values set every frame: the index stays valid until the values are
	// cleared; -1 (or any other bad index) does nothing and answers false.
	bool InitializeScalarParameterAndGetIndex(const FName& ParameterName, float Value, int32& OutParameterIndex);
	bool SetScalarParameterByIndex(int32 ParameterIndex, float Value);
	bool InitializeVectorParameterAndGetIndex(const FName& ParameterName, const FLinearColor& Value, int32& OutParameterIndex);
	bool SetVectorParameterByIndex(int32 ParameterIndex, const FLinearColor& Value);
	// Own values first, then the parent's.
	bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
	bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
	bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const override;
	void ClearParameterValues();
	UMaterialInterface* GetBaseMaterial() override { return Parent ? Parent->GetBaseMaterial() : this; }
	UMaterial* GetMaterial() override;
	FMaterialRenderProxy* GetRenderProxy() const override;

	UPROPERTY(Parent)
	TObjectPtr<UMaterialInterface> Parent;
	TArray<FScalarParameterValue> ScalarParameterValues;
	TArray<FVectorParameterValue> VectorParameterValues;
	TArray<FTextureParameterValue> TextureParameterValues;

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

protected:
	void BeginDestroy() override;

private:
	void PushToProxy();
	mutable FMaterialRenderProxy* Proxy = nullptr;
};
