/*
 * Defaulted members leave both strings empty and the environment untouched.
 */
#include "support/PrivateRegistry.h"

CPrivateRegistry::CPrivateRegistry() = default;

CPrivateRegistry::~CPrivateRegistry() = default;
