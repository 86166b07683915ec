#pragma once
// Material shaders: compiled into every material whose properties their filter admits, and
// fetched from the material. They bind loose parameters by name; SetParameters binds the
// material, its proxy and the view for the shader's code to read.
//   class FMyPS : public FMaterialShader
//   {
//       DECLARE_SHADER_TYPE(FMyPS, Material);
//       static bool ShouldCompilePermutation(const FMaterialShaderPermutationParameters& P) { ... }
//       FMyPS(const ShaderMetaType::CompiledShaderInitializerType& I) : FMaterialShader(I) { Param.Bind(I.ParameterMap, TEXT("Name")); }
//   };
//   IMPLEMENT_MATERIAL_SHADER_TYPE(, FMyPS, TEXT("/Plugin/X/Private/File"), TEXT("MainPS"), SF_Pixel);
#include "CoreMinimal.h"
#include "MaterialShared.h"
#include "Shader.h"

class FSceneView;

class FMaterialShaderType : public FShaderType
{
public:
	using CompiledShaderInitializerType = FShaderCompiledInitializer;
	using FShouldCompileFn = bool (*)(const FMaterialShaderPermutationParameters&);
	FMaterialShaderType(const TCHAR* InName, const TCHAR* InSourceFilename, const TCHAR* InFunctionName, EShaderFrequency InFrequency,
		int32 InPermutationCount, FConstructCompiledFn InConstruct, FShouldCompileFn InShouldCompile)
		: FShaderType(EShaderTypeForDynamicCast::Material, InName, InSourceFilename, InFunctionName, InFrequency, InPermutationCount, InConstruct,
			  nullptr),
		  ShouldCompileFn(InShouldCompile)
	{
	}
	bool ShouldCompilePermutation(const FMaterialShaderPermutationParameters& P) const { return ShouldCompileFn(P); }

private:
	FShouldCompileFn ShouldCompileFn;
};

class FMaterialShader : public FShader
{
public:
	using ShaderMetaType = FMaterialShaderType;
	FMaterialShader() = default;
	explicit FMaterialShader(const FShaderCompiledInitializer& I) : FShader(I) {}
	static bool ShouldCompilePermutation(const FMaterialShaderPermutationParameters&) { return true; }

	// Binds the material, its proxy and the view's uniform buffer ("View") for the shader code.
	ENGINE_API void SetParameters(FRHICommandList& RHICmdList, FRHIResource* ShaderRHI, const FMaterialRenderProxy* MaterialRenderProxy,
		const FMaterial& Material, const FSceneView& View) const;
};

// What SetParameters bound, for the shader code.
ENGINE_API const FMaterialRenderProxy* GetBoundMaterialProxy(const FRHIShaderBindings& Bindings);
ENGINE_API const FMaterial* GetBoundMaterial(const FRHIShaderBindings& Bindings);

#define IMPLEMENT_MATERIAL_SHADER_TYPE(TemplatePrefix, ShaderClass, SourceFilename, FunctionName, Frequency) \
	FMaterialShaderType& ShaderClass::GetStaticType() \
	{ \
		static FMaterialShaderType Type(TEXT(#ShaderClass), SourceFilename, FunctionName, Frequency, \
			ShaderClass::FPermutationDomain::PermutationCount, &ShaderClass::ConstructCompiledInstance, &ShaderClass::ShouldCompilePermutation); \
		return Type; \
	} \
	static struct FRegister##ShaderClass \
	{ \
		FRegister##ShaderClass() { ShaderClass::GetStaticType(); } \
	} GRegister##ShaderClass;
