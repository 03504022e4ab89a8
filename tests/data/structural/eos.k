$ Equations of state, hourglass controls, integration rules, perturbations.
*KEYWORD
*EOS_JWL_AFTERBURN
         1       1.0       2.0       3.0       4.0       0.3       5.0       1.0
       3.0       0.1       0.2       0.3       0.4       0.5       0.6       0.7
*EOS_JWL_AFTERBURN_TITLE
second afterburn
         2       1.0       2.0       3.0       4.0       0.3       5.0       1.0
       1.0       9.0       0.1       0.2
*EOS_JWL_AFTERBURN
         3       1.0
*EOS_FOO
         4
*EOS
         5
*HOURGLASS_TITLE
first control
         1         4      0.05
second control
         2         5
*HOURGLASS_FOO
         3         6
*INTEGRATION_SHELL
         1         3         0
      -1.0       0.5         1
       0.0       1.0         1
       1.0       0.5         1
         2         2         1
         3         3         0
      -1.0       1.0
*INTEGRATION_BEAM
         1         2       0.0         1
      10.0       5.0       1.0       1.0
      -1.0       0.0       1.0
       1.0       0.0       1.0
*PERTURBATION_NODE
         1        10       1.0         7
       0.5     100.0       0.0     100.0
       9.0
*PERTURBATION_MAT
         4         3       1.0        YM
         1       0.1       0.2         0
         1       0.1
         2       0.2
         3       0.3
*PERTURBATION_SHELL_THICKNESS
         8        30       1.0
       0.5       1.0
*PERTURBATION_FOO
*END
