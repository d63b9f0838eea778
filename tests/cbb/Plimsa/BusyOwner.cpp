/*
 * Doubles the number passed in and notes which threads run task and answer.
 */
#include "BusyOwner.h"

int BusyOwner::Work(void* arg)
{
    workerThread = QThread::currentThread();
    return *static_cast<int*>(arg) * 2;
}

void BusyOwner::FetchReturn(int result)
{
    answerThread = QThread::currentThread();
    answer = result;
}
