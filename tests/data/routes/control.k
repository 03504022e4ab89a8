*KEYWORD
$ Controls of a crash run: a termination left to its defaults, sub-cycling in
$ the keyword line, one-card relaxation and discrete-element switches.
*CONTROL_TERMINATION
*CONTROL_SUBCYCLE_1000
*CONTROL_DYNAMIC_RELAXATION
       150     0.002      0.99    1000.0       0.5         0      0.05         0
*CONTROL_DISCRETE_ELEMENT
       0.1       0.2       0.3       0.4      0.05       0.3         0        12
*CONTROL_SHELL
      20.0         1        -1         1         2         2         1         0
*CONTROL_TIMESTEP
       0.0       0.9         0       0.0  -1.0E-6
*END
