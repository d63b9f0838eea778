#pragma once

// Asks the scheduler to run the calling thread soon after it wakes: a thread of normal priority with a short
// slice of its own (Linux 6.12 and later, no privilege needed). Its share of the processor stays the same;
// it only waits less behind busy threads when it wakes. Threads it starts later keep the usual slice.
// False where the kernel does not take the request; nothing else changes then.
bool JXRunPromptlyAfterWakeup();
