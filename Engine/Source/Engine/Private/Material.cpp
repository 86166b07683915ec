#include "Materials/MaterialInterface.h"

bool UMaterialInterface::GetScalarParameterValue(FName, float&) const { return false; }
bool UMaterialInterface::GetVectorParameterValue(FName, FLinearColor&) const { return false; }

void UMaterialInterface::GetAllScalarParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const
{
	OutParameterInfo.Reset();
	OutParameterIds.Reset();
}

void UMaterialInterface::GetAllTextureParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const
{
	OutParameterInfo.Reset();
	OutParameterIds.Reset();
}

namespace
{
template <typename MapType>
void ListParameters(const MapType& Defaults, TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds)
{
	OutParameterInfo.Reset();
	OutParameterIds.Reset();
	for (const auto& Pair : Defaults)
	{
		OutParameterInfo.Add(FMaterialParameterInfo(Pair.Key));
		OutParameterIds.Add(FGuid());
	}
}
}

void UMaterial::GetAllScalarParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const
{
	ListParameters(ScalarParameterDefaults, OutParameterInfo, OutParameterIds);
}

void UMaterial::GetAllTextureParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const
{
	ListParameters(TextureParameterDefaults, OutParameterInfo, OutParameterIds);
}

void UMaterialInstanceDynamic::GetAllScalarParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const
{
	if (Parent) Parent->GetAllScalarParameterInfo(OutParameterInfo, OutParameterIds);
	else UMaterialInterface::GetAllScalarParameterInfo(OutParameterInfo, OutParameterIds);
}

void UMaterialInstanceDynamic::GetAllTextureParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const
{
	if (Parent) Parent->GetAllTextureParameterInfo(OutParameterInfo, OutParameterIds);
	else UMaterialInterface::GetAllTextureParameterInfo(OutParameterInfo, OutParameterIds);
}

bool UMaterial::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
	const float* Found = ScalarParameterDefaults.Find(ParameterName);
	if (!Found) return false;
	OutValue = *Found;
	return true;
}

bool UMaterial::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
	const FLinearColor* Found = VectorParameterDefaults.Find(ParameterName);
	if (!Found) return false;
	OutValue = *Found;
	return true;
}

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name)
{
	UMaterialInstanceDynamic* MID = NewObject<UMaterialInstanceDynamic>(InOuter ? InOuter : GetTransientPackage(), UMaterialInstanceDynamic::StaticClass(), Name);
	if (MID) MID->Parent = ParentMaterial;
	return MID;
}

bool UMaterialInstanceDynamic::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
	if (const float* Found = ScalarParameterValues.Find(ParameterName))
	{
		OutValue = *Found;
		return true;
	}
	return Parent && Parent->GetScalarParameterValue(ParameterName, OutValue);
}

bool UMaterialInstanceDynamic::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
	if (const FLinearColor* Found = VectorParameterValues.Find(ParameterName))
	{
		OutValue = *Found;
		return true;
	}
	return Parent && Parent->GetVectorParameterValue(ParameterName, OutValue);
}

void UMaterialInstanceDynamic::ClearParameterValues()
{
	ScalarParameterValues.Empty();
	VectorParameterValues.Empty();
}
