#pragma once
// The command list that render commands receive. Rendering work records into it on the
// render thread; the immediate list is the one the render thread owns.
#include "CoreTypes.h"

#define RHI_API

class FRHICommandListBase
{
public:
	virtual ~FRHICommandListBase() = default;
};

class FRHICommandListImmediate : public FRHICommandListBase
{
public:
	RHI_API static FRHICommandListImmediate& Get();
};

