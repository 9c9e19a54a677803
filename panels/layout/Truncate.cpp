#include "Truncate.h"
