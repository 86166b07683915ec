#include "RHICommandList.h"

FRHICommandListImmediate& FRHICommandListImmediate::Get()
{
	static FRHICommandListImmediate Immediate;
	return Immediate;
}
